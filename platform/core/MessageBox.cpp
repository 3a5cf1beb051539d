#include "platform/core/MessageBox.h"

#include "platform/core/Strings.h"
#include "platform/core/UiThread.h"

#include <cstdio>

namespace plat {

namespace {

std::string& Title()
{
    static std::string title = "Varosk";
    return title;
}

MessageBoxPresenter& Presenter()
{
    static MessageBoxPresenter presenter;
    return presenter;
}

MessageBoxRecorder*& ActiveRecorder()
{
    static MessageBoxRecorder* recorder = nullptr;
    return recorder;
}

} // namespace

void SetApplicationTitle(const std::string& title) { Title() = title; }
const std::string& ApplicationTitle() { return Title(); }

void SetMessageBoxPresenter(MessageBoxPresenter presenter) { Presenter() = std::move(presenter); }

int DefaultMessageBoxAnswer(unsigned flags)
{
    std::vector<int> buttons;
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {IDOK, IDCANCEL}; break;
    case MB_ABORTRETRYIGNORE: buttons = {IDABORT, IDRETRY, IDIGNORE}; break;
    case MB_YESNOCANCEL: buttons = {IDYES, IDNO, IDCANCEL}; break;
    case MB_YESNO: buttons = {IDYES, IDNO}; break;
    case MB_RETRYCANCEL: buttons = {IDRETRY, IDCANCEL}; break;
    default: buttons = {IDOK}; break;
    }
    std::size_t index = (flags & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

int MessageBox(const std::string& text, unsigned flags)
{
    return MessageBox(text, Title(), flags);
}

int MessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    // Only the UI thread shows boxes: a worker that asks waits until the UI thread has answered.
    if (!IsUiThread()) {
        int answer = 0;
        SendToUiThread([&] { answer = MessageBox(text, caption, flags); });
        return answer;
    }
    ModalScope modal;
    if (MessageBoxRecorder* recorder = ActiveRecorder()) {
        int answer = DefaultMessageBoxAnswer(flags);
        if (!recorder->m_script.empty()) {
            const std::function<int()> scripted = std::move(recorder->m_script.front());
            recorder->m_script.pop_front();
            answer = scripted();
        }
        recorder->m_shown.push_back({text, flags, answer, caption});
        return answer;
    }
    if (Presenter())
        return Presenter()(caption, text, flags);
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return DefaultMessageBoxAnswer(flags);
}

int MessageBox(unsigned stringId, unsigned flags) { return MessageBox(LoadString(stringId), flags); }

MessageBoxRecorder::MessageBoxRecorder() : m_previous(ActiveRecorder()) { ActiveRecorder() = this; }

MessageBoxRecorder::~MessageBoxRecorder() { ActiveRecorder() = m_previous; }

std::vector<std::string> MessageBoxRecorder::Texts() const
{
    std::vector<std::string> texts;
    for (const auto& box : m_shown)
        texts.push_back(box.text);
    return texts;
}

} // namespace plat
