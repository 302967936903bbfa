#pragma once

// Scripted answers for message boxes. While a `CMessageBoxScript` lives, every message box of
// the PC side (the layer's `MessageBoxW`, and the framework's boxes built on
// `plat_win::AnswerMessageBox`) takes the next queued answer and is recorded with its text,
// caption and type. A box that finds the queue empty gets its default button and is counted as
// unexpected, so a test can fail on boxes it did not plan for.

#include "Platform/Win/win_message_box.h"

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace plat_testdriver {

class CMessageBoxScript final {
public:
    struct Shown {
        std::u16string text;
        std::u16string caption;
        UINT uType = MB_OK;
        int32_t result = 0;
        bool bScripted = false;     // the answer came from the queue
        bool bButtonExists = true;  // the answer is one of the box's buttons
    };

    // Installs itself as the answer handler; the destructor puts the previous one back.
    CMessageBoxScript();
    ~CMessageBoxScript();
    CMessageBoxScript(const CMessageBoxScript&) = delete;
    CMessageBoxScript& operator=(const CMessageBoxScript&) = delete;

    // Queues the result of the next box (IDOK, IDYES, ...).
    void Answer(int32_t result);
    // Queues "press the default button" for the next box.
    void AnswerDefault();

    // The boxes shown so far, oldest first.
    std::vector<Shown> ShownBoxes() const;
    // Their texts alone.
    std::vector<std::u16string> ShownTexts() const;
    size_t PendingAnswers() const;
    // Boxes that found no queued answer.
    size_t UnexpectedCount() const;
    void Clear();

private:
    int32_t OnBox(const plat_win::MessageBoxRequest& request);

    static constexpr int32_t kDefault = -1;
    mutable std::mutex m_mtx;  // guards the queue and the record
    std::deque<int32_t> m_answers;
    std::vector<Shown> m_shown;
    plat_win::MessageBoxHandler m_previous;
};

}  // namespace plat_testdriver
