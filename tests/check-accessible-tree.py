#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Tavro scan log viewer developers
# SPDX-License-Identifier: MIT
#
# What a screen reader finds of the program: its accessible tree and focus
# events over AT-SPI, read with pyatspi (Debian's python3-pyatspi) as Orca
# reads them. Run as
#
#   dbus-run-session -- scripts/with-xvfb.sh --window-manager \
#       tests/check-accessible-tree.py PROGRAM SCAN_DIR SAMPLE_LOG
#
# It starts the accessibility bus (at-spi-bus-launcher) on the D-Bus
# session, then PROGRAM, built on SCAN_DIR, with Qt's accessibility on
# (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, as a desktop with a screen reader
# turns it on), on a copy of SAMPLE_LOG. It checks that the login fields
# are named and labelled by their labels, logs in by keys (xdotool), and
# checks the main window: the table's name and description, the current
# cell focused once the window shows and again when Shift+Tab comes back to
# the table, the buttons' names and descriptions. It prints the tree as a
# screen reader sees it, and ends with the program's own end, by keys.
import os
import shutil
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402

program, scan_dir, sample_log = sys.argv[1:4]
failures = []


def check(condition, what):
    print(("ok      " if condition else "FAILED  ") + what)
    if not condition:
        failures.append(what)
    return condition


def pump(seconds, until=lambda: False):
    """Lets the events come in for up to seconds, or until until() holds."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        if until():
            return True
        time.sleep(0.05)
    return until()


def descendants(node, depth=0):
    yield node, depth
    for child in node:
        if child is not None:
            yield from descendants(child, depth + 1)


# The roles by AT-SPI's constants: their names change between its versions
# ("push button" on Debian 12, "button" on 13).
DIALOG, FRAME, TEXT, PASSWORD_TEXT, BUTTON, TABLE, CELL = (
    pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME, pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT,
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TABLE, pyatspi.ROLE_TABLE_CELL)


def find(root, role, name=None):
    for node, _ in descendants(root):
        if node.getRole() == role and (name is None or node.name == name):
            return node
    return None


def labels_of(node):
    targets = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            targets += [relation.getTarget(i) for i in range(relation.getNTargets())]
    return targets


def tree(root):
    """The tree as text, a line a node: role, name, description, relations."""
    lines = []
    for node, depth in descendants(root):
        line = "  " * depth + f"[{node.getRoleName()}] \"{node.name}\""
        if node.description:
            line += f" ({node.description})"
        labelled_by = labels_of(node)
        if labelled_by:
            line += " labelled by " + ", ".join(f"\"{label.name}\"" for label in labelled_by)
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            line += " focused"
        lines.append(line)
    return "\n".join(lines)


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], capture_output=True, text=True).stdout.strip()


def keys(title, *typed):
    """Focuses the window of title and types: a word, or a key after "-k"."""
    window = xdotool("search", "--onlyvisible", "--name", f"^{title}$").split("\n")[-1]
    xdotool("windowfocus", "--sync", window)
    pending = list(typed)
    while pending:
        item = pending.pop(0)
        if item == "-k":
            xdotool("key", pending.pop(0))
        else:
            xdotool("type", "--delay", "30", item)


def application():
    name = os.path.basename(program)
    desktop = pyatspi.Registry.getDesktop(0)
    return next((app for app in desktop if app is not None and app.name == name), None)


# The accessibility bus of the session, as a desktop starts it.
launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
viewer = None
try:
    shutil.rmtree(scan_dir, ignore_errors=True)
    os.makedirs(scan_dir)
    shutil.copy(sample_log, os.path.join(scan_dir, "scanAppLog.log"))
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    environment.pop("QT_QPA_PLATFORM", None)
    viewer = subprocess.Popen([program], env=environment,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    # Every focus change, as the screen reader hears of it: role and name,
    # and as text.
    focused = []
    heard = []

    def on_focus(event):
        if event.detail1:
            focused.append((event.source.getRole(), event.source.name))
            heard.append(f"[{event.source.getRoleName()}] \"{event.source.name}\"")

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")

    if not check(pump(20, lambda: (app := application()) is not None
                      and find(app, DIALOG, "登录") is not None), "the login dialog is there"):
        sys.exit(1)
    login = find(application(), DIALOG, "登录")
    pump(1)
    print("\nThe login dialog:\n" + tree(login) + "\n")
    for label, role in (("用户名", TEXT), ("密码", PASSWORD_TEXT)):
        field = find(login, role, label)
        check(field is not None, f"a field of its role named \"{label}\"")
        if field is not None:
            check([target.name for target in labels_of(field)] == [label],
                  f"the field \"{label}\" is labelled by the label \"{label}\"")
    check(find(login, BUTTON, "登录") is not None, "the login button is named 登录")
    check(focused[-1:] == [(TEXT, "用户名")],
          f"the user-name field has the focus ({heard[-1:]})")

    keys("登录", "tekul", "-k", "Tab", "8073", "-k", "Return")
    del focused[:], heard[:]
    if not check(pump(20, lambda: find(application(), FRAME, "tavro扫描日志") is not None),
                 "the main window is there"):
        sys.exit(1)
    # Whatever Qt tells at the window's showing, the cell comes last.
    pump(2)
    window = find(application(), FRAME, "tavro扫描日志")
    print("\nThe main window:\n" + tree(window) + "\n")
    print("Focus events since the login: " + ", ".join(heard) + "\n")
    table = find(window, TABLE)
    check(table is not None and table.name == "扫描日志", "the table is named 扫描日志")
    check(table is not None and table.description.startswith("扫描日志的记录"),
          "the table says what its rows are")
    check(focused[-1:] == [(CELL, "zhangsan")],
          "the first cell is announced as focused once the window shows")
    for name, description in (("刷新", "重新读取扫描日志。"), ("关闭", "关闭扫描日志查看器。"),
                              ("清除列表", "清空扫描日志文件：其中的记录将被删除。")):
        button = find(window, BUTTON, name)
        check(button is not None and button.description == description,
              f"the button \"{name}\" says what it does")

    # To "refreash" and back: the current cell again.
    keys("tavro扫描日志", "-k", "Tab")
    pump(5, lambda: focused[-1:] == [(BUTTON, "刷新")])
    keys("tavro扫描日志", "-k", "shift+Tab")
    check(pump(5, lambda: focused[-1:] == [(CELL, "zhangsan")]),
          f"Shift+Tab back to the table announces its current cell ({heard[-1:]})")

    # From the table to "close", which Space runs.
    keys("tavro扫描日志", "-k", "Tab", "-k", "Tab", "-k", "space")
    try:
        check(viewer.wait(10) == 0, "the program ends with status 0")
    except subprocess.TimeoutExpired:
        check(False, "the program ends")
finally:
    if viewer is not None and viewer.poll() is None:
        viewer.kill()
    launcher.terminate()
    launcher.wait()

print(f"\n{len(failures)} failed" if failures else "\nall passed")
sys.exit(1 if failures else 0)
