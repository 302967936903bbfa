#include "Platform/TestDriver/message_box_script.h"

plat_testdriver::CMessageBoxScript::CMessageBoxScript()
{
    m_previous =
        plat_win::SetMessageBoxHandler([this](const plat_win::MessageBoxRequest& r) { return OnBox(r); });
}

plat_testdriver::CMessageBoxScript::~CMessageBoxScript()
{
    plat_win::SetMessageBoxHandler(std::move(m_previous));
}

void plat_testdriver::CMessageBoxScript::Answer(int32_t result)
{
    std::lock_guard<std::mutex> lk(m_mtx);
    m_answers.push_back(result);
}

void plat_testdriver::CMessageBoxScript::AnswerDefault()
{
    Answer(kDefault);
}

std::vector<plat_testdriver::CMessageBoxScript::Shown> plat_testdriver::CMessageBoxScript::ShownBoxes() const
{
    std::lock_guard<std::mutex> lk(m_mtx);
    return m_shown;
}

std::vector<std::u16string> plat_testdriver::CMessageBoxScript::ShownTexts() const
{
    std::lock_guard<std::mutex> lk(m_mtx);
    std::vector<std::u16string> texts;
    for (const Shown& s : m_shown)
        texts.push_back(s.text);
    return texts;
}

size_t plat_testdriver::CMessageBoxScript::PendingAnswers() const
{
    std::lock_guard<std::mutex> lk(m_mtx);
    return m_answers.size();
}

size_t plat_testdriver::CMessageBoxScript::UnexpectedCount() const
{
    std::lock_guard<std::mutex> lk(m_mtx);
    size_t n = 0;
    for (const Shown& s : m_shown)
        n += s.bScripted ? 0 : 1;
    return n;
}

void plat_testdriver::CMessageBoxScript::Clear()
{
    std::lock_guard<std::mutex> lk(m_mtx);
    m_answers.clear();
    m_shown.clear();
}

int32_t plat_testdriver::CMessageBoxScript::OnBox(const plat_win::MessageBoxRequest& request)
{
    std::lock_guard<std::mutex> lk(m_mtx);
    Shown s;
    s.text = request.text;
    s.caption = request.caption;
    s.uType = request.uType;
    s.bScripted = !m_answers.empty();
    int32_t result = kDefault;
    if (s.bScripted) {
        result = m_answers.front();
        m_answers.pop_front();
    }
    if (result == kDefault)
        result = plat_win::DefaultMessageBoxResult(request.uType);
    const std::u16string_view buttons = plat_win::MessageBoxButtons(request.uType);
    s.bButtonExists = buttons.find(static_cast<char16_t>(result)) != std::u16string_view::npos;
    s.result = result;
    m_shown.push_back(std::move(s));
    return result;
}
