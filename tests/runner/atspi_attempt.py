#!/usr/bin/python3
"""A whole attempt by keys alone, heard through AT-SPI as a screen reader hears it.

Runs inside a D-Bus session, an X server and a window manager that
atspi_attempt.sh starts. The runner and its keeper are copied into a folder of
their own with a test of two questions (one of them a picture with its
description); the keys go through the X server as a keyboard's would, and after
each one the object that has the focus is read from the accessibility tree.
At the end the results file must hold exactly the variants chosen.

Usage: atspi_attempt.py <folder with Zorvat and zorvat-popytka> <work folder>
"""

import os
import shutil
import struct
import subprocess
import sys
import time

import pyatspi

PROGRAM, WORK = sys.argv[1], sys.argv[2]
WAIT_SECONDS = 30  # for the program to answer one key; it answers in far less


def fail(text):
    print("FAIL: " + text, flush=True)
    sys.exit(1)


def short_str(text, capacity):
    data = text.encode("cp1251")[:capacity]
    return bytes([len(data)]) + data + bytes(capacity - len(data))


def write_test(path):
    """A test of two questions: a text and a picture, each answered by 1..4."""
    questions = [
        ("Столица России?", ["Москва", "Тверь", "Казань", "Омск"], 1),
        ("kartina.jpg", ["Кот", "Собака", "Дом", "Лес"], 1),
    ]
    body = bytes([2, 2]) + short_str("Проба на слух", 30) + bytes([10, 0, 0])
    for text, variants, right in questions:
        slot = short_str(text, 255)
        for v in variants:
            slot += short_str(v, 255)
        body += slot + struct.pack("<i", right)
    body += bytes(1284 * (80 - len(questions)))
    assert len(body) == 102756
    with open(path, "wb") as f:
        f.write(body)


def write_picture(folder):
    # A grey picture through cjpeg, the JPEG tools the build installs.
    ppm = os.path.join(folder, "kartina.ppm")
    with open(ppm, "wb") as f:
        f.write(b"P6 64 48 255\n" + bytes([128]) * (64 * 48 * 3))
    with open(os.path.join(folder, "kartina.jpg"), "wb") as out:
        subprocess.run(["cjpeg", ppm], stdout=out, check=True)
    os.remove(ppm)
    with open(os.path.join(folder, "kartina.jpg.txt"), "w", encoding="utf-8") as f:
        f.write("Рыжий кот сидит\nна заборе.\n")


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "60"] + list(keys), check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == "Zorvat":
            return app
    return None


def focused_in(node, depth=0):
    if node is None or depth > 40:
        return None
    try:
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            # A box of buttons says it has the focus with the button that has it.
            if node.getRole() == pyatspi.ROLE_PANEL:
                for child in node:
                    if child.getState().contains(pyatspi.STATE_FOCUSED):
                        return child
            return node
        # A list's current row says it is focused whether or not the list is.
        if node.getRole() in (pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE):
            return None
        for child in node:
            found = focused_in(child, depth + 1)
            if found is not None:
                return found
    except Exception:  # an object that went away while it was read
        return None
    return None


def focused():
    app = application()
    return focused_in(app) if app is not None else None


def describe(node):
    if node is None:
        return "<nothing>"
    return "%s «%s» [%s]" % (node.getRoleName(), node.name, node.description)


def wait_focus(what, test):
    """Waits until the focused object satisfies test; returns it."""
    deadline = time.monotonic() + WAIT_SECONDS
    last = None
    while time.monotonic() < deadline:
        last = focused()
        try:
            if last is not None and test(last):
                print("  heard: " + describe(last), flush=True)
                return last
        except Exception:
            pass
        time.sleep(0.1)
    if last is not None:
        try:
            for child in last:
                print("    inside: " + describe(child), flush=True)
            print("    parent: " + describe(last.parent), flush=True)
        except Exception:
            pass
    fail("%s: the focus is on %s" % (what, describe(last)))


def named(name):
    return lambda n: n.name == name


def starts(prefix):
    return lambda n: n.name.startswith(prefix)


def main():
    folder = os.path.join(WORK, "program")
    shutil.rmtree(folder, ignore_errors=True)
    for sub in ("Tests", "Picture", "Rezult"):
        os.makedirs(os.path.join(folder, sub))
    for program in ("Zorvat", "zorvat-popytka"):
        shutil.copy2(os.path.join(PROGRAM, program), folder)
    write_test(os.path.join(folder, "Tests", "sluh.tst"))
    write_picture(os.path.join(folder, "Picture"))

    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LANG="ru_RU.UTF-8")
    runner = subprocess.Popen([os.path.join(folder, "Zorvat")], env=env, cwd=folder)
    try:
        attempt(folder)
        try:
            runner.wait(timeout=WAIT_SECONDS)
        except subprocess.TimeoutExpired:
            fail("the program did not end after the report closed")
    finally:
        if runner.poll() is None:
            runner.kill()
    check_record(folder)
    print("PASS", flush=True)


def attempt(folder):
    print("Registration", flush=True)
    wait_focus("the surname box", named("Фамилия"))
    type_text("Slukhov")
    key("Tab")
    wait_focus("the first name box", named("Имя"))
    type_text("Ivan")
    key("Tab")
    wait_focus("the patronymic box", named("Отчество"))
    type_text("Ivanovich")
    key("Tab")
    wait_focus("Дальше", named("Дальше"))
    key("Return")

    print("The file dialog", flush=True)
    # The dialog opens in the Tests folder with the focus on the file name.
    wait_focus("the file name", lambda n: n.getRole() == pyatspi.ROLE_TEXT)
    type_text("sluh.tst")
    key("Return")

    print("The testing window", flush=True)
    first = wait_focus("question 1", starts("Вопрос 1 из 2"))
    picture_first = "Рисунок" in first.name
    check_question(first, picture_first)
    # Variant 2 of question 1: Tab from the question to the variants.
    key("Tab", "Tab")
    wait_focus("variant 2", starts("Вариант 2: "))
    key("space")
    wait_focus("variant 2 on", lambda n: n.name.startswith("Вариант 2: ")
               and n.getState().contains(pyatspi.STATE_CHECKED))
    key("Next")  # Page Down
    second = wait_focus("question 2", starts("Вопрос 2 из 2"))
    check_question(second, not picture_first)
    # Variant 4 of question 2 by the arrows: down from the variant on.
    key("Tab", "Tab")
    wait_focus("variant 2 of question 2", starts("Вариант 2: "))
    key("Down", "Down")
    wait_focus("variant 4 on", lambda n: n.name.startswith("Вариант 4: ")
               and n.getState().contains(pyatspi.STATE_CHECKED))
    key("ctrl+t")
    wait_focus("the time left", lambda n: n.description.startswith("Осталось времени: "))
    key("alt+Left")
    back = wait_focus("back at question 1", starts("Вопрос 1 из 2"))
    if "Отмечен вариант 2" not in back.description + back.name:
        fail("going back does not say the variant on: " + describe(back))

    print("The end", flush=True)
    key("ctrl+q")
    wait_focus("the end's question", lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON
               and n.name in ("&Yes", "Yes", "&Да", "Да"))
    key("Return")

    print("The report", flush=True)
    wait_focus("Выход", named("Выход"))
    key("Tab")
    wait_focus("the answers", named("Ответы"))
    key("Tab")
    wait_focus("the percentage", starts("Процент правильных ответов = "))
    key("Tab")
    wait_focus("Выход again", named("Выход"))
    key("Return")


def check_question(node, picture):
    if picture:
        if "Рыжий кот сидит на заборе." not in node.name:
            fail("the picture is not described: " + describe(node))
    elif "Столица России?" not in node.description:
        fail("the question's text is not said: " + describe(node))
    if "Отмечен вариант" not in node.description:
        fail("the variant on is not said: " + describe(node))


def check_record(folder):
    results = [f for f in os.listdir(os.path.join(folder, "Rezult")) if f.endswith(".tst")]
    if len(results) != 1:
        fail("results files: %r" % results)
    with open(os.path.join(folder, "Rezult", results[0]), "rb") as f:
        record = f.read()
    if len(record) != 1088:
        fail("the results file has %d bytes" % len(record))
    dano = struct.unpack_from("<i", record, 120)[0]
    answers = [struct.unpack_from("<i", record, 124 + 12 * p + 4)[0] for p in range(2)]
    print("  record: %d positions, variants %r" % (dano, answers), flush=True)
    if dano != 2 or answers != [2, 4]:
        fail("the record holds %d positions with %r, not 2 with [2, 4]" % (dano, answers))


if __name__ == "__main__":
    main()
