#pragma once

class PreviousDefault;
class QTextStream;

// `pathwick --restore-default`: makes the recorded previous default browser the default again.
// Says what happened on `out`, or why not on `err`, and returns the exit status. Runs the event
// loop until the desktop has answered.
int restorePreviousDefault(PreviousDefault &previous, QTextStream &out, QTextStream &err);
