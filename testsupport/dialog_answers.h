// The answers a test queues for the dialogs a command shows, shared by the
// scripted hosts: each dialog takes the next answer from its own queue, and
// an empty queue gives the default button (OK, Yes to a question) or ""
// (cancelled).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "commands/host.h"

namespace tailsweep {

struct DialogAnswers {
  std::deque<int> message_answers;
  std::deque<std::string> input_answers;
  std::deque<std::vector<std::string>> open_file_answers;  // {"!too-many"}: a selection too large
  std::deque<std::string> folder_answers;

  // The answer to a message box of `style`.
  int NextMessageAnswer(int style) {
    if (message_answers.empty()) return (style & 7) == msgbox::kYesNo ? msgbox::kYes : msgbox::kOk;
    int answer = message_answers.front();
    message_answers.pop_front();
    return answer;
  }
  // The answer to an input box, a file dialog or a folder chooser.
  template <typename Answer>
  static Answer Next(std::deque<Answer>& answers) {
    if (answers.empty()) return Answer();
    Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace tailsweep
