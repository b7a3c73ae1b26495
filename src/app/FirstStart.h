#pragma once

class RulesStore;
class Workspace;

// A fresh install is often the desktop's handler of web links before the user has chosen
// anything (GIO falls back to the first registered handler), and with no fallback browser every
// link would be dropped. So when no fallback has ever been stored, the browser that opened links
// before Pathwick becomes the fallback, and the log says which. Returns whether it set one.
bool setFallbackOnFirstStart(RulesStore &store, const Workspace &workspace);
