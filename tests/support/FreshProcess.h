#pragma once

// GIO reads the XDG folders, and indexes the desktop entries in them, once per process: a test
// that makes a desktop of its own has to be the first in its process to ask. Called first in such
// a test, this runs the test again, alone, in a new process of the same test binary and reports
// how it went there. It returns true here, where the test then ends, and false in that process,
// where the test goes on. The new process gets the environment this one started with, not what
// earlier tests set since.
bool rerunInFreshProcess();
