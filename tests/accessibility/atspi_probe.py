#!/usr/bin/python3
"""Reads a running program's accessible tree over AT-SPI, as a screen reader does.

Started by a test with the process id of the program to read (often the test itself, which keeps
its event loop turning so that Qt's bridge can answer). One JSON request per line on standard
input, one JSON answer per line on standard output:

  {"do": "tree"}                          every window of the program, each node with its role,
                                          name, description, states, actions, extents and children
  {"do": "act", "path": [...], "action": "Press"}
                                          does the named action of the node at path (child indices
                                          from the application down)
  {"do": "node", "path": [...]}           that node alone, read again over the bus
  {"do": "focused"}                       the path of the node whose state says focused, or null

A node's path is the list of child indices that leads to it from the application. The answer to
anything that goes wrong is {"error": "..."}.
"""

import json
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# Debian 12's bindings mark the interface calls deprecated but offer nothing newer.
warnings.filterwarnings("ignore", category=DeprecationWarning)

# Trees deeper than this are a loop in what the program tells, not a window.
MAX_DEPTH = 40
# How long the program may take to appear on the accessibility bus.
FIND_SECONDS = 20


def find_application(pid):
    # The registry starts when the first client asks for it and learns of the programs already
    # on the bus a moment later, so the program may be missing from the first answers.
    deadline = time.monotonic() + FIND_SECONDS
    while True:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == pid:
                return app
        if time.monotonic() > deadline:
            return None
        time.sleep(0.1)


def states_of(node):
    state_set = node.get_state_set()
    return sorted(Atspi.StateType(s).value_nick for s in state_set.get_states())


def actions_of(node):
    if "Action" not in node.get_interfaces():
        return []
    return [Atspi.Action.get_action_name(node, i) for i in range(Atspi.Action.get_n_actions(node))]


def describe(node, path, deep):
    extents = node.get_extents(Atspi.CoordType.SCREEN)
    entry = {
        "path": path,
        "role": node.get_role_name(),
        "name": node.get_name() or "",
        "description": node.get_description() or "",
        "states": states_of(node),
        "actions": actions_of(node),
        "extents": [extents.x, extents.y, extents.width, extents.height],
    }
    if "Text" in node.get_interfaces():
        entry["text"] = Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))
    if deep and len(path) < MAX_DEPTH:
        children = []
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None:
                children.append(describe(child, path + [i], True))
        entry["children"] = children
    return entry


def node_at(app, path):
    node = app
    for index in path:
        node = node.get_child_at_index(index)
        if node is None:
            raise LookupError("no node at %s" % path)
    return node


def focused_path(node, path):
    if "focused" in states_of(node):
        return path
    if len(path) >= MAX_DEPTH:
        return None
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        found = focused_path(child, path + [i])
        if found is not None:
            return found
    return None


def answer(app, request):
    what = request.get("do")
    if what == "tree":
        return {"windows": [describe(app.get_child_at_index(i), [i], True)
                            for i in range(app.get_child_count())]}
    if what == "node":
        node = node_at(app, request["path"])
        node.clear_cache()
        return describe(node, request["path"], False)
    if what == "act":
        node = node_at(app, request["path"])
        names = actions_of(node)
        if request["action"] not in names:
            raise LookupError("%s has no action %s, only %s" % (request["path"], request["action"], names))
        done = Atspi.Action.do_action(node, names.index(request["action"]))
        return {"done": bool(done)}
    if what == "focused":
        return {"path": focused_path(app, [])}
    raise ValueError("unknown request %r" % what)


def main():
    pid = int(sys.argv[1])
    app = None
    for line in sys.stdin:
        try:
            if app is None:
                app = find_application(pid)
                if app is None:
                    raise LookupError("no application with process id %d on the accessibility bus" % pid)
            reply = answer(app, json.loads(line))
        except Exception as error:  # the test reads the message and fails with it
            reply = {"error": "%s: %s" % (type(error).__name__, error)}
        sys.stdout.write(json.dumps(reply) + "\n")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
