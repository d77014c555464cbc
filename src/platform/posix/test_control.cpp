/*
 * Stands in for the person and the machine in tests. One process-wide State, reached through S(),
 * holds the script, the logs, the fault rules and the replaced figures. ScriptedFront answers each
 * window from the front of the script and records it in the transcript, while Observer logs every
 * call, decides injected failures and hands back the replaced figures. The exported functions fill
 * State and read it back, and Reset installs both objects and rebuilds State, so it must run
 * before a test depends on any of them.
 */
#include "test_control.h"

#include <chrono>
#include <deque>
#include <thread>

#include "file_steps.h"
#include "layer.h"

namespace testctl {
namespace {

// A rule's name must match exactly, while pathPart matches anywhere in the path; an empty pathPart
// is found in every path, so it matches them all.
struct FaultRule {
  std::string name;
  std::string pathPart;
  int nth;    // only the nth matching call fails; 0 for every one
  int first;  // the first `first` matching calls fail; 0 for none
  DWORD error;
  // Counts every matching call, failed or not, starting from 0.
  int seen;
};

// One entry of the script: an answer, or a step in the folder browser.
struct Entry {
  // Chooses which of answer and step is meaningful; the other is filler.
  bool isAnswer;
  int answer;
  layer::BrowserStep step;
};

// Every field has its starting value here, because Reset assigns a fresh State.
struct State {
  std::deque<Entry> script;
  std::vector<std::string> scriptErrors;
  void (*whileBoxWaits)() = nullptr;
  std::vector<Window> transcript;
  std::vector<WindowEvent> windowEvents;
  std::vector<std::string> debug;
  std::vector<Call> calls;
  std::vector<FaultRule> faults;
  bool hasModulePath = false;
  std::string modulePath;
  bool hasFreeSpace = false;
  uint64_t freeSpace = 0;
  std::string fileSystemName;  // empty: the host's
  HWND flushWindow = nullptr;  // posted to during each flush
  UINT flushMessage = 0;
  std::string shortReadPath;  // empty: reads bring what the file holds
  DWORD shortReadBytes = 0;
  bool hasClock = false;
  DWORD clock = 0;
  DWORD clockStep = 0;
};

// A function-local static, so there is one State, built on first use.
State &S() {
  static State state;
  return state;
}

// Consumes the front entry only when it is an answer. A browser step at the front stays for the
// browser, and whenMissing is returned. Example: an OK-only box meeting the script [Select]
// returns IDOK, logs no error and leaves Select queued.
int TakeAnswer(int whenMissing, const char *window, bool quiet) {
  std::deque<Entry> &script = S().script;
  if (!script.empty() && script.front().isAnswer) {
    int answer = script.front().answer;
    script.pop_front();
    return answer;
  }
  if (!script.empty() && !quiet) S().scriptErrors.push_back(std::string(window) + " found a browser step");
  return whenMissing;
}

int LiveOpen() {
  return layer::OpenHandleCount();
}

// Gives the text of the first control with that id, or an empty text when no control has it.
std::u16string ControlText(const layer::DialogView &view, int id) {
  for (const layer::DialogView::Control &c : view.controls)
    if (c.id == id) return c.text;
  return std::u16string();
}

std::string InAnsi(const std::u16string &text) {
  return layer::Narrow(CP_ACP, text);
}

// A transcript entry for a window as it was shown; its texts in the
// system's code page are those it showed.
Window Seen(const char *kind, HWND owner, const std::u16string &caption, const std::u16string &text,
            UINT style, int answer, bool unicode) {
  Window w;
  w.kind = kind;
  w.owner = owner;
  w.caption = InAnsi(caption);
  w.text = InAnsi(text);
  w.style = style;
  w.answer = answer;
  w.openHandles = LiveOpen();
  w.unicode = unicode;
  w.shownCaption = caption;
  w.shownText = text;
  return w;
}

// Control 1001 supplies the transcript's text (the install-folder field), and 0xFFFF supplies the
// group caption.
void Record(const char *kind, const layer::DialogView &view, int answer) {
  Window w = Seen(kind, nullptr, view.title, ControlText(view, 1001), 0, answer, view.unicode);
  w.shownGroup = ControlText(view, 0xFFFF);
  w.group = InAnsi(w.shownGroup);
  for (const layer::DialogView::Control &c : view.controls) w.shownControls.push_back(c.text);
  S().transcript.push_back(w);
}

class ScriptedFront : public layer::Front {
 public:
  int MessageBox(const layer::MessageBoxView &view) override {
    if (S().whileBoxWaits) S().whileBoxWaits();
    // The low four bits select the buttons. MB_YESNO|MB_ICONQUESTION gives 4, not MB_OK, so a
    // missing answer yields 0 and is reported.
    bool okOnly = (view.style & 0xF) == MB_OK;
    int answer = TakeAnswer(okOnly ? IDOK : 0, "a message box", okOnly);
    // Exactly the bytes the ANSI call was given.
    Window w = Seen("MessageBox", view.owner, view.caption, view.text, view.style, answer, view.unicode);
    w.caption = view.captionBytes;
    w.text = view.textBytes;
    S().transcript.push_back(w);
    return answer;
  }

  // A missing or mismatched entry gives command 0, which is the close box.
  int DialogCommand(const layer::DialogView &view) override {
    int command = TakeAnswer(0, "the dialog", false);
    Record("Dialog", view, command);
    return command;
  }

  void DialogEnded(const layer::DialogView &view) override { Record("DialogEnded", view, 0); }
  void DialogDestroyed(const layer::DialogView &view) override { Record("DialogDestroyed", view, 0); }

  void BrowserOpened(const layer::BrowserView &view) override {
    S().transcript.push_back(Seen("Browser", nullptr, view.title, u"", 0, 0, view.unicode));
  }

  // Mirrors TakeAnswer: an answer at the front is left in place, reported, and the browser
  // cancels.
  layer::BrowserStep NextBrowserStep(const layer::BrowserView &) override {
    std::deque<Entry> &script = S().script;
    if (script.empty() || script.front().isAnswer) {
      if (!script.empty()) S().scriptErrors.push_back("the browser found an answer");
      return {layer::BrowserStep::Cancel, ""};
    }
    layer::BrowserStep step = script.front().step;
    script.pop_front();
    return step;
  }

  // text keeps the chosen bytes, and shownText is those bytes read in the system's code page.
  void BrowserClosed(const std::string &chosen) override {
    Window w = Seen("BrowserClosed", nullptr, u"", u"", 0, 0, false);
    w.text = chosen;
    w.shownText = layer::Widen(CP_ACP, chosen);
    S().transcript.push_back(w);
  }

  // Showing and destroying reach both logs, while painting reaches only WindowEvents.
  void WindowShown(const layer::WindowView &view) override {
    RecordWindow("Shown", view);
    RecordInTranscript("Window", view);
  }
  void WindowPainted(const layer::WindowView &view) override { RecordWindow("Painted", view); }
  void WindowDestroyed(const layer::WindowView &view) override {
    RecordWindow("Destroyed", view);
    RecordInTranscript("WindowDestroyed", view);
  }

 private:
  // The child windows' texts, one a line.
  static std::u16string JoinedTexts(const layer::WindowView &view) {
    std::u16string joined;
    for (const std::u16string &text : view.texts) joined += (joined.empty() ? u"" : u"\n") + text;
    return joined;
  }
  static void RecordInTranscript(const char *kind, const layer::WindowView &view) {
    S().transcript.push_back(
        Seen(kind, view.owner, view.caption, JoinedTexts(view), view.style, 0, view.unicode));
  }
  static void RecordWindow(const char *kind, const layer::WindowView &view) {
    std::vector<std::string> texts;
    for (const std::u16string &text : view.texts) texts.push_back(InAnsi(text));
    // The braced values follow WindowEvent's field order, so a new field there must be placed here
    // too.
    S().windowEvents.push_back({kind, view.window, view.className, InAnsi(view.caption), view.owner,
                                view.style, view.exStyle, texts, view.barFilled, view.barWidth, view.unicode,
                                view.caption, view.texts});
  }
};

// The answer field is unused filler for a browser step.
void Queue(layer::BrowserStep::Kind kind, const std::string &text = "") {
  S().script.push_back({false, 0, {kind, text}});
}

class Observer : public layer::Observer {
 public:
  // A null text is stored as "(null)", so the texts keep their positions.
  void Called(const char *name, const std::string &path, std::initializer_list<uint64_t> args,
              std::initializer_list<const char *> texts) override {
    std::vector<std::string> kept;
    for (const char *text : texts) kept.push_back(text ? text : "(null)");
    S().calls.push_back({name, path, std::vector<uint64_t>(args), kept});
  }

  // Rules are tried in order, and each matching rule counts the call until one fails, so later
  // rules do not see a call an earlier rule failed. When first is set it takes precedence over
  // nth. Example: FailFirst(..., 2, ...) fails matches 1 and 2 and lets 3 through; Fail(..., 3)
  // fails only the third.
  bool ShouldFail(const char *name, const std::string &path, DWORD *error) override {
    for (FaultRule &rule : S().faults) {
      if (rule.name != name || path.find(rule.pathPart) == std::string::npos) continue;
      ++rule.seen;
      bool fails = rule.first ? rule.seen <= rule.first : rule.nth == 0 || rule.nth == rule.seen;
      if (fails) {
        *error = rule.error;
        return true;
      }
    }
    return false;
  }

  void DebugText(const char *text) override { S().debug.push_back(text); }

  // Returning false makes GetModuleFileNameA read /proc/self/exe instead.
  bool ModulePath(std::string *path) override {
    if (S().hasModulePath) *path = S().modulePath;
    return S().hasModulePath;
  }

  bool FreeSpace(uint64_t *bytes) override {
    if (S().hasFreeSpace) *bytes = S().freeSpace;
    return S().hasFreeSpace;
  }

  bool FileSystemName(std::string *name) override {
    if (!S().fileSystemName.empty()) *name = S().fileSystemName;
    return !S().fileSystemName.empty();
  }

  // Posts the message, then polls each millisecond, up to 5000 times, until the window's queue no
  // longer holds it. If posting fails, it returns at once.
  void Flushing(const std::string &) override {
    HWND window = S().flushWindow;
    UINT message = S().flushMessage;
    if (!window || !layer::PostToQueue(window, message, 0, 0)) return;
    for (int waited = 0; waited < 5000 && layer::QueueHolds(window, message); ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  // Sleep returns without pausing whenever an observer is set, so this only advances the scripted
  // clock, if there is one.
  void Slept(DWORD milliseconds) override {
    if (S().hasClock) S().clock += milliseconds;
  }

  // Reports the value first and advances it afterwards. Example: UseClock(1000, 10) reads 1000,
  // then 1010; a Sleep(50) between two readings makes the second 1060.
  bool Clock(DWORD *now) override {
    if (!S().hasClock) return false;
    *now = S().clock;
    S().clock += S().clockStep;
    return true;
  }

  // Only one path part is limited at a time; each ShortenReads replaces the previous one.
  bool ReadLimit(const std::string &path, DWORD *bytes) override {
    if (S().shortReadPath.empty() || path.find(S().shortReadPath) == std::string::npos) return false;
    *bytes = S().shortReadBytes;
    return true;
  }
};

// The single front and observer that Reset installs; they keep no state of their own beyond S().
ScriptedFront scriptedFront;
Observer observer;

}  // namespace

// Code page 932 and language 0x0411 are the starting values the header promises.
void Reset() {
  layer::SetAnsiCodePage(932);
  layer::SetDisplayLanguage(0x0411);
  layer::CloseAllHandles();
  layer::ForgetAllAttributes();
  layer::SetStepWatcher(nullptr);
  layer::ResetWindows();
  // Discards the script, the logs, the fault rules and every replaced figure together.
  S() = State();
  layer::SetFront(&scriptedFront);
  layer::SetObserver(&observer);
}

void SetCodePage(UINT codePage) {
  layer::SetAnsiCodePage(codePage);
}

void SetDisplayLanguage(LANGID language) {
  layer::SetDisplayLanguage(language);
}

// The browser step is filler, since isAnswer is true.
void Answer(int answer) {
  S().script.push_back({true, answer, {layer::BrowserStep::Cancel, ""}});
}
void BrowserSelect(const std::string &folder) {
  Queue(layer::BrowserStep::Select, folder);
}
void BrowserSelectVirtual() {
  Queue(layer::BrowserStep::SelectVirtual);
}
void BrowserType(const std::string &text) {
  Queue(layer::BrowserStep::Type, text);
}
void BrowserOk() {
  Queue(layer::BrowserStep::Ok);
}
void BrowserCancel() {
  Queue(layer::BrowserStep::Cancel);
}
void BrowserSubmit(const std::string &text) {
  Queue(layer::BrowserStep::Submit, text);
}
const std::vector<std::string> &ScriptErrors() {
  return S().scriptErrors;
}

void WhileMessageBoxesWait(void (*action)()) {
  S().whileBoxWaits = action;
}

const std::vector<Window> &Transcript() {
  return S().transcript;
}

std::vector<std::string> TranscriptKinds() {
  std::vector<std::string> kinds;
  for (const Window &w : S().transcript) kinds.push_back(w.kind);
  return kinds;
}
const std::vector<WindowEvent> &WindowEvents() {
  return S().windowEvents;
}
const std::vector<std::string> &DebugOutput() {
  return S().debug;
}
const std::vector<Call> &Calls() {
  return S().calls;
}

std::vector<Call> CallsNamed(const std::string &name) {
  std::vector<Call> named;
  for (const Call &call : S().calls)
    if (call.name == name) named.push_back(call);
  return named;
}

// first is 0, so this rule is governed by nth.
void Fail(const std::string &name, const std::string &pathPart, int nth, DWORD error) {
  S().faults.push_back({name, pathPart, nth, 0, error, 0});
}

// nth is 0 but unused, because first is nonzero whenever count is.
void FailFirst(const std::string &name, const std::string &pathPart, int count, DWORD error) {
  S().faults.push_back({name, pathPart, 0, count, error, 0});
}

void ShortenReads(const std::string &pathPart, DWORD bytes) {
  S().shortReadPath = pathPart;
  S().shortReadBytes = bytes;
}

void SetModulePath(const std::string &path) {
  S().hasModulePath = true;
  S().modulePath = path;
}

void UseClock(DWORD start, DWORD step) {
  S().hasClock = true;
  S().clock = start;
  S().clockStep = step;
}

void SetFreeSpace(uint64_t bytes) {
  S().hasFreeSpace = true;
  S().freeSpace = bytes;
}

void PostDuringFlushes(HWND window, UINT message) {
  S().flushWindow = window;
  S().flushMessage = message;
}

void SetFileSystemName(const std::string &name) {
  S().fileSystemName = name;
}

HWND CreateWindowWithProcedure(WNDPROC procedure, const char *className) {
  return layer::CreateWindowWithProcedure(procedure, className);
}

bool PostMessageTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return layer::PostToQueue(window, message, wParam, lParam);
}

// Built with no procedure, then tied to the given process id.
HWND CreateWindowOfProcess(DWORD processId, const char *className) {
  HWND window = layer::CreateWindowWithProcedure(nullptr, className);
  layer::SetWindowProcess(window, processId);
  return window;
}

// Counts the browser's live item lists as well, unlike LiveOpen, which feeds the transcript's
// openHandles from handles alone.
int OpenHandles() {
  return layer::OpenHandleCount() + layer::LiveItemCount();
}

}  // namespace testctl
