#pragma once

class Platform;

// `pathwick --ask-next`: asks the running Pathwick (which the bus starts when needed) to let the
// user choose the browser for the next link that arrives. Returns the exit status; a refusal or
// a failure goes to stderr.
int askForNextLink(Platform &platform);
