"""Close during a busy batch, proven to have come while the batch ran.

A look at the picker tells "enabled" or "disabled" ("Do it now!" is greyed
while a batch runs), and "+tickets" (with the head of the first one where the
platform can read it) once tickets show rather than "Generating...". The
input goes only into a batch just seen running; the picker is looked at
again right after. A try whose batch had already ended proves nothing and is
made again, sooner (a loaded machine can take longer to deliver a click than
a Windows batch takes to draw, so there are several); a Close that never
stops a batch fails every try.

The window's answers meanwhile are judged against an idle control window of
the same toolkit, asked at the same moments (e2e.judge_answers): a try whose
control was starved by the machine is made again, and said so.

The platform gives a `picker` object with:
  start()            the program up, its big batch ready to draw; .program, .window
  look()             the state as above, "gone" once the window is
  draw()             the input that starts the batch (Alt+D)
  close(how)         the input "click" (Close with the mouse) or "alt+f4"
  count_written()    Close wrote the ticket count of the batch it stopped
  answers()          started watchers of the window's answers, each with
                     .stop(), .rounds [(program_ms, control_ms)] and .what
"""
import time

import e2e


def _ticket_head(state):
    return state.split("+", 1)[1] if "+" in state else None


class BusyClose:
    def __init__(self, run, picker, promise_ms=500):
        self.run, self.picker, self.promise_ms = run, picker, promise_ms
        self.busy_ms = 0

    def _look(self):
        state = self.picker.look()
        if state != self._last:
            self.run.log("seen", state=state)
            self._last = state
        return state

    def _ready(self):
        """Starts the program and waits for its inputs enabled."""
        self._last = None
        self.picker.start()
        e2e.wait_until("the picker shows its inputs enabled", lambda: self._look().startswith("enabled"), 30)
        return self._last

    def _running(self, ceiling=60):
        e2e.wait_until("the batch greys the inputs", lambda: self._look().startswith("disabled"), ceiling, 0.002)

    def measure(self):
        """How long a batch keeps the inputs greyed here, seen from outside."""
        self._ready()
        self.picker.draw()
        self._running()
        began = time.monotonic()
        e2e.wait_until("the measuring batch ends with its tickets shown",
                       lambda: self._look().startswith("enabled+"), 300, 0.002)
        self.busy_ms = round((time.monotonic() - began) * 1000)
        self.run.log("measured", busy_ms=self.busy_ms)
        self.picker.close("click")
        if not self.picker.program.ended(60):
            raise e2e.Failed("Close after the measuring batch did not end the program")

    def close_during_batch(self, how, fraction, tries=8):
        """`how` given `fraction` of a measured batch into it."""
        starved = 0
        while tries > 0:
            result = self._attempt(how, fraction)
            if result == "proven":
                return
            if result == "starved":
                starved += 1
            else:
                fraction /= 4
            tries -= 1
            self.run.log("again", case=how, why=result, fraction=fraction, tries_left=tries)
        self.run.check(False, f"{how}: no try came while the batch ran with the machine answering",
                       starved_tries=starved)

    def _attempt(self, how, fraction):
        earlier = self._ready()
        watchers = self.picker.answers()
        delay = self.busy_ms * fraction / 1000
        self.picker.draw()
        try:
            self._running()
        except e2e.Failed:
            self.picker.program.kill()
            for watcher in watchers:
                watcher.stop()
            return "the batch was never seen running"
        due = time.monotonic() + delay
        while time.monotonic() < due and self._look().startswith("disabled"):
            time.sleep(0.002)
        # One more look, right before: the input goes only into a batch still running.
        before = self._look()
        self.run.log("before", state=before)
        if not before.startswith("disabled"):
            self.picker.close("click")
            self.picker.program.ended(60) or self.picker.program.kill()
            for watcher in watchers:
                watcher.stop()
            return "the batch had ended before the input"
        sent_at = time.monotonic()
        self.picker.close(how)
        after = self.picker.look()
        self.run.log("then", state=after)
        # Close stops the batch: its tickets never show, as they would had it
        # run to its end (the close box lets it run on, hidden).
        shown_after = []
        ceiling = 5 + 2 * self.busy_ms / 1000
        while self.picker.program.alive() and time.monotonic() - sent_at < ceiling:
            state = self._look()
            # Tickets the platform cannot tell apart are taken as new; the
            # earlier ones may show again as the window closes.
            head = _ticket_head(state)
            if head is not None and (head != _ticket_head(earlier or "") or ":" not in head):
                shown_after.append(state)
            time.sleep(0.002)
        ended = self.picker.program.ended(0.1)
        ended_ms = round((time.monotonic() - sent_at) * 1000)
        if not ended:
            self.picker.program.kill()
        for watcher in watchers:
            watcher.stop()
        self.run.log("tried", case=how, delay_ms=round(delay * 1000), before=before, then=after,
                     ended_ms=ended_ms if ended else None)
        if not (after.startswith("disabled") or after == "gone"):
            return "the batch had ended by the time the input came"
        if how != "alt+f4" and shown_after:
            return "the batch's tickets showed after the input"
        verdicts = [e2e.judge_answers(self.run, f"{how}: {w.what}", w.rounds, self.promise_ms) for w in watchers]
        if "late" not in verdicts and "starved" in verdicts:
            return "starved"
        self.run.check(ended, f"{how}: Close ended the program", ended_ms=ended_ms, ceiling_s=round(ceiling, 1))
        for watcher, verdict in zip(watchers, verdicts):
            self.run.check(verdict != "late", f"{how}: the window answered {watcher.what} during the batch")
        if how != "alt+f4":
            self.run.check(self.picker.count_written(), f"{how}: Close wrote the ticket count")
        return "proven"

    def keys_during_batch(self, keys=("alt+c", "Escape", "Return"), tries=8):
        """Dialog keys during a batch do nothing: it runs to its end, the
        window stays, and Close ends it afterwards. A try whose batch ended
        before the keys came proves nothing and is made again."""
        for attempt in range(1, tries + 1):
            self._ready()
            self.picker.draw()
            self._running()
            before = self._look()
            self.picker.keys(*keys)
            after = self._look()
            self.run.log("tried", case="keys", before=before, then=after)
            if before.startswith("disabled") and after.startswith("disabled"):
                break
            self.run.log("again", case="keys", attempt=attempt, why="the batch had ended before the keys came")
            self.picker.close("click")
            self.picker.program.ended(60) or self.picker.program.kill()
        else:
            self.run.check(False, "keys: in no try did they come while the batch ran")
            return
        e2e.wait_until("the batch runs to its end after the keys",
                       lambda: self._look().startswith("enabled+") or self._last == "gone", 300, 0.002)
        self.run.check(self.picker.program.alive() and self._last.startswith("enabled+"),
                       "keys: the batch ran to its end and the window stayed", state=self._last)
        self.picker.close("click")
        self.run.check(self.picker.program.ended(30), "keys: Close ended the program afterwards")
