"""Calls while other things happen: calls on other threads, an interrupt
in the middle of a call, a fork while another thread is inside one, and the
descriptors 1 and 2 throughout."""
import os
import random
import signal
import tempfile
import threading
import time

import pytest

from textfilecheck import AnalysisError, analyze

BIG_SIZE = 200 * 1024 * 1024


@pytest.fixture(scope="module")
def big_text(tmp_path_factory):
    """A text of 200 MB, long enough that a call is still running when the
    test acts, and how long a call on it takes here at the least."""
    path = tmp_path_factory.mktemp("big") / "big.txt"
    line = b"The quick brown fox jumps over the lazy dog. Tea is ready, is it not?\n"
    block = line * (1024 * 1024 // len(line))
    with open(path, "wb") as output:
        for _ in range(BIG_SIZE // len(block)):
            output.write(block)
    # The shortest of three calls: a signal sent after a part of it comes
    # while a call still runs, however busy the machine was while timing.
    durations = []
    for _ in range(3):
        start = time.monotonic()
        analyze(path)
        durations.append(time.monotonic() - start)
    yield path, min(durations)
    path.unlink()


def descriptor_identity(descriptor):
    status = os.fstat(descriptor)
    return status.st_dev, status.st_ino, os.readlink(f"/proc/self/fd/{descriptor}")


@pytest.fixture
def empty_temporary_folder(tmp_path, monkeypatch):
    folder = tmp_path / "temporary"
    folder.mkdir()
    monkeypatch.setattr(tempfile, "tempdir", str(folder))
    monkeypatch.setenv("TMPDIR", str(folder))
    return folder


@pytest.fixture
def interrupts_raise():
    """SIGINT raising KeyboardInterrupt, as in a program started from a
    terminal, for the tests that send it. A process started in the
    background by a shell without job control inherits SIGINT ignored, and
    Python then leaves it so: the interrupts would never come."""
    previous = signal.signal(signal.SIGINT, signal.default_int_handler)
    yield
    signal.signal(signal.SIGINT, previous)


def interrupt_after(seconds):
    timer = threading.Timer(seconds, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    return timer


@pytest.mark.parametrize("with_report", [False, True], ids=["no report", "report"])
def test_an_interrupt_during_a_call_reaches_the_caller_and_leaves_nothing(
    big_text, workdir, tea_report, empty_temporary_folder, interrupts_raise, with_report
):
    path, duration = big_text
    analyze("tea.txt", "r.report")
    before = [descriptor_identity(1), descriptor_identity(2)]
    returned = False
    timer = interrupt_after(duration / 4)
    try:
        with pytest.raises(KeyboardInterrupt):
            analyze(path, "r.report" if with_report else None)
            returned = True
            time.sleep(duration * 10)  # where the signal goes if the call ended first
    finally:
        timer.cancel()
    assert not returned, "the call ended before the signal came"
    assert [descriptor_identity(1), descriptor_identity(2)] == before
    assert list(empty_temporary_folder.iterdir()) == []
    assert sorted(os.listdir(workdir)) == ["r.report", "tea.txt", "temporary"]
    assert (workdir / "r.report").read_bytes() == tea_report


def test_interrupts_at_any_moment_of_small_calls(workdir, empty_temporary_folder, interrupts_raise):
    # Interrupts that fall anywhere in a call, in the package's own code as
    # well as in the analysis: each reaches the caller, and none leaves a
    # descriptor changed or a file behind.
    before = [descriptor_identity(1), descriptor_identity(2)]
    start = time.monotonic()
    analyze("tea.txt", "r.report")
    duration = time.monotonic() - start
    randomness = random.Random(21)
    interrupted = 0
    for round_ in range(200):
        timer = threading.Timer(randomness.uniform(0, duration * 2), os.kill, (os.getpid(), signal.SIGINT))
        try:
            timer.start()
            analyze("tea.txt", "r.report" if round_ % 2 else None, quiet=bool(round_ % 3))
            timer.join()
            time.sleep(0.001)  # the signal is handled at the next bytecode
        except KeyboardInterrupt:
            interrupted += 1
        finally:
            timer.cancel()
            timer.join()
        assert [descriptor_identity(1), descriptor_identity(2)] == before
        assert list(empty_temporary_folder.iterdir()) == []
        assert sorted(os.listdir(workdir)) == ["r.report", "tea.txt", "temporary"]
    assert interrupted == 200


def test_a_forked_child_can_analyze_at_once(big_text, workdir):
    path, duration = big_text
    inside = threading.Event()

    def call():
        inside.set()
        analyze(path)

    thread = threading.Thread(target=call)
    thread.start()
    inside.wait()
    time.sleep(duration / 4)  # inside the call
    child = os.fork()
    if child == 0:
        try:
            os._exit(0 if analyze("tea.txt").total_words == 3 else 1)
        except BaseException:
            os._exit(2)
    deadline = time.monotonic() + 30
    status = None
    while status is None and time.monotonic() < deadline:
        finished, result = os.waitpid(child, os.WNOHANG)
        if finished:
            status = result
        time.sleep(0.01)
    if status is None:
        os.kill(child, signal.SIGKILL)
        os.waitpid(child, 0)
    thread.join()
    assert status is not None, "the child was still waiting after 30 seconds"
    assert os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0


def test_calls_on_other_threads_run_while_a_long_one_does(big_text, workdir):
    path, _ = big_text
    order = []
    inside = threading.Event()

    def long_call():
        inside.set()
        analyze(path)
        order.append("long")

    thread = threading.Thread(target=long_call)
    thread.start()
    inside.wait()
    for _ in range(5):
        analyze("tea.txt", "r.report")
    order.append("short")
    thread.join()
    # Five short calls finish long before the 200 MB call; with calls run
    # one at a time they would wait for it.
    assert order == ["short", "long"]


@pytest.mark.parametrize("quiet", [True, False], ids=["quiet", "loud"])
def test_descriptors_1_and_2_are_never_touched(big_text, workdir, quiet, capfd):
    path, _ = big_text
    before = [descriptor_identity(1), descriptor_identity(2)]
    seen = set()
    done = threading.Event()

    def watch():
        while not done.is_set():
            seen.add((descriptor_identity(1), descriptor_identity(2)))

    watcher = threading.Thread(target=watch)
    watcher.start()
    try:
        analyze(path, "r.report", quiet=quiet)
        with pytest.raises(AnalysisError):
            analyze("missing.txt", quiet=quiet)
    finally:
        done.set()
        watcher.join()
    assert seen == {tuple(before)}
    capfd.readouterr()
