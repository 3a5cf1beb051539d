#pragma once
// Message boxes with the Windows button/icon flags and result codes. The widget that shows them
// is installed by the UI layer; tests replace it with a recorder that answers from a script.

#include "platform/core/PlatformTypes.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace plat {

// Shows a box with the application title as caption and returns IDOK, IDCANCEL, IDYES, IDNO, ...
// Only the UI thread shows boxes; called on another thread, the box is shown on the UI thread while
// the caller waits for the answer.
int MessageBox(const std::string& text, unsigned flags = MB_OK);
int MessageBox(unsigned stringId, unsigned flags = MB_OK);
// A box with its own caption in place of the application title.
int MessageBox(const std::string& text, const std::string& caption, unsigned flags);

// The caption of every box ("Varosk" unless the application sets another).
void SetApplicationTitle(const std::string& title);
const std::string& ApplicationTitle();

// The answer a box gives when nobody chooses: its default button.
int DefaultMessageBoxAnswer(unsigned flags);

// Shows a box for real; installed by the UI layer. Without one (and without the recorder)
// boxes are written to stderr and answered with the default button.
using MessageBoxPresenter = std::function<int(const std::string& caption, const std::string& text, unsigned flags)>;
void SetMessageBoxPresenter(MessageBoxPresenter presenter);

struct ShownMessageBox {
    std::string text;
    unsigned flags = 0;
    int answer = 0;
    std::string caption; // the application title unless the box has its own
};

// Test seam: while recording, every box is recorded instead of shown and answered from the
// script (first in, first out); with an empty script it answers its default button.
class MessageBoxRecorder {
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    void Answer(int answer) { m_script.push_back([answer] { return answer; }); }
    // Answers with what the function returns; it runs while the box is shown.
    void AnswerWith(std::function<int()> answer) { m_script.push_back(std::move(answer)); }
    const std::vector<ShownMessageBox>& Shown() const { return m_shown; }
    std::vector<std::string> Texts() const;
    void Clear() { m_shown.clear(); }

private:
    friend int MessageBox(const std::string&, const std::string&, unsigned);
    std::deque<std::function<int()>> m_script;
    std::vector<ShownMessageBox> m_shown;
    MessageBoxRecorder* m_previous = nullptr;
};

} // namespace plat
