/*
 * Turns each file's outcome into one line on the given stream, in the shape that MakeRecordFormat
 * picks once from the --format option. The caller asks Prints for an outcome's kind before calling
 * Print. SummaryToErrors tells the caller whether the closing summary must stay off standard
 * output. JsonLines hands each outcome to JsonRecord, which builds its object by hand from
 * JsonString, Base64 and ResultOf. WorkflowCommands chooses an error or a notice and a message by
 * mode, then escapes both path and message with WorkflowEscaped.
 */
#include "cli/record_formats.h"

#include "cli/name_escaping.h"

namespace tailsweep::cli {

namespace {

// Plural by a bare "s": 1 gives "1 byte", while 0 and 2 give "0 bytes" and "2 bytes".
std::string Counted(std::uint64_t count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// The terminator is appended before writing, so each record and its end go out in one fwrite; a
// '\0' end is counted in the size like any other char.
void WriteLine(std::FILE* out, std::string line, char end = '\n') {
  line += end;
  std::fwrite(line.data(), 1, line.size(), out);
}

// Today's records: the name escaped (or with --null as it is), then but for
// --check ": N bytes"; only files trimmed or found to need it, and for --to
// and --in-place not with --quiet.
class EscapedRecords : public RecordFormat {
 public:
  // Keeps a reference to `options`, so they must outlive this printer.
  EscapedRecords(const Options& options, std::FILE* out) : options_(options), out_(out) {}

  // Unchanged, not-text and failed outcomes print nothing here; a trimmed one prints unless
  // --quiet is set in a mode that writes.
  bool Prints(FileOutcome::Kind kind) const override {
    return kind == FileOutcome::Kind::kTrimmed &&
           (options_.mode == Mode::kDryRun || options_.mode == Mode::kCheck || !options_.quiet);
  }

  void Print(const std::string& path, const FileOutcome& outcome) override {
    // With null_terminated, the path is written byte for byte and the record ends in '\0' instead
    // of a line break.
    std::string record = options_.null_terminated ? path : EscapeName(path);
    // --check prints the bare name; otherwise added bytes win, e.g. added 1 gives "a: 1 byte
    // added", and removed 3 gives "a: 3 bytes".
    if (options_.mode != Mode::kCheck)
      record += ": " + (outcome.added > 0 ? Counted(outcome.added, "byte") + " added"
                                          : Counted(outcome.removed, "byte"));
    WriteLine(out_, record, options_.null_terminated ? '\0' : '\n');
  }

  // With NUL-ended records, the summary moves to standard error, so standard output holds only
  // records.
  bool SummaryToErrors() const override { return options_.null_terminated; }

 private:
  const Options& options_;
  std::FILE* out_;
};

class JsonLines : public RecordFormat {
 public:
  // Only the mode is kept, by value, so this printer does not depend on `options` living on.
  JsonLines(const Options& options, std::FILE* out) : mode_(options.mode), out_(out) {}
  // Every kind gets a line, unchanged and not-text included.
  bool Prints(FileOutcome::Kind) const override { return true; }
  void Print(const std::string& path, const FileOutcome& outcome) override {
    WriteLine(out_, JsonRecord(path, outcome, mode_));
  }
  // The summary always goes to standard error, so standard output stays one JSON object per line.
  bool SummaryToErrors() const override { return true; }

 private:
  Mode mode_;
  std::FILE* out_;
};

// The path an annotation names: relative to the repository, so a leading
// "./" (the folder argument ".") is dropped.
std::string AnnotatedPath(const std::string& path) {
  std::string_view rest = path;
  while (rest.starts_with("./") || rest.starts_with(".\\")) rest.remove_prefix(2);
  return std::string(rest);
}

// One annotation per file: an error for what --check finds and for a
// failure, a notice for what --dry-run would remove and what was removed.
class WorkflowCommands : public RecordFormat {
 public:
  WorkflowCommands(const Options& options, std::FILE* out) : options_(options), out_(out) {}

  // Unlike the escaped records, a failure is always annotated, even with --quiet; unchanged and
  // not-text files never are.
  bool Prints(FileOutcome::Kind kind) const override {
    return kind == FileOutcome::Kind::kFailed ||
           (kind == FileOutcome::Kind::kTrimmed &&
            (options_.mode == Mode::kDryRun || options_.mode == Mode::kCheck || !options_.quiet));
  }

  void Print(const std::string& path, const FileOutcome& outcome) override {
    std::string message;
    const char* command = "notice";
    // Branches are tried in order: a failure first, then a missing final break in --check, then
    // trailing breaks in --check. After those, notices are worded for --dry-run or for a write
    // already done.
    if (outcome.kind == FileOutcome::Kind::kFailed) {
      command = "error";
      message = outcome.failure;
    } else if (options_.mode == Mode::kCheck && outcome.added > 0) {
      command = "error";
      message = "ends without a final line break";
    } else if (options_.mode == Mode::kCheck) {
      command = "error";
      message = "ends in line breaks: " + Counted(outcome.removed, "byte") +
                " after the last other character";
    } else if (outcome.added > 0) {
      message = options_.mode == Mode::kDryRun ? "a final line break would be added"
                                               : "a final line break added";
    } else if (options_.mode == Mode::kDryRun) {
      message = Counted(outcome.removed, "byte") + " of line breaks at the end would be removed";
    } else {
      message = Counted(outcome.removed, "byte") + " of line breaks at the end removed";
    }
    // The path is escaped as a name and then as a property, so "./d/a,b:c.txt" gives
    // "file=d/a%2Cb%3Ac.txt"; the message keeps its ":" and "," but not "%" or line breaks.
    WriteLine(out_, std::string("::") + command +
                        " file=" + WorkflowEscaped(EscapeName(AnnotatedPath(path)), true) +
                        "::" + WorkflowEscaped(message, false));
  }

  // The summary stays on standard output, beside the annotations.
  bool SummaryToErrors() const override { return false; }

 private:
  const Options& options_;
  std::FILE* out_;
};

// Packs three bytes at a time into a 24-bit value and emits four 6-bit digits. A last group of two
// bytes gives three digits and one "=", and a last group of one byte gives two digits and "==".
std::string Base64(std::string_view bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // Each byte goes through unsigned char first, so a byte above 0x7F cannot sign-extend into the
    // value's high bits.
    unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[(value >> 18) & 63];
    out += kDigits[(value >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(value >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[value & 63] : '=';
  }
  return out;
}

// A JSON string: valid UTF-8 as it is, each byte that is not as U+FFFD.
std::string JsonString(std::string_view text) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out = "\"";
  // The loop advances by a whole UTF-8 sequence or by one byte, so each bad byte costs one
  // replacement; the three-byte surrogate in the tests gives three.
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const std::size_t length = Utf8SequenceLength(text.substr(i));
      // A length of 0 marks an invalid start. Only that byte is replaced, and the next byte is
      // examined afresh, so a stray continuation byte after it is replaced too.
      if (length == 0) {
        out += "\xEF\xBF\xBD";
        ++i;
      } else {
        out.append(text.substr(i, length));
        i += length;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kDigits[c >> 4];
          out += kDigits[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  return out + "\"";
}

// Only a trimmed outcome depends on the mode: --dry-run and --check report it as "would-trim".
const char* ResultOf(const FileOutcome& outcome, Mode mode) {
  switch (outcome.kind) {
    case FileOutcome::Kind::kNotText:
      return "not-text";
    case FileOutcome::Kind::kUnchanged:
      return "unchanged";
    case FileOutcome::Kind::kFailed:
      return "failed";
    case FileOutcome::Kind::kTrimmed:
      break;
  }
  return mode == Mode::kDryRun || mode == Mode::kCheck ? "would-trim" : "trimmed";
}

}  // namespace

std::string JsonRecord(const std::string& path, const FileOutcome& outcome, Mode mode) {
  std::string record = "{\"path\":" + JsonString(path);
  // The exact bytes are added because "path" has lost the invalid ones to replacements.
  if (!IsValidUtf8(path)) record += ",\"path_base64\":\"" + Base64(path) + "\"";
  // "bytes" is always the removed count, even for a file that had a break added.
  record += ",\"result\":\"" + std::string(ResultOf(outcome, mode)) +
            "\",\"bytes\":" + std::to_string(outcome.removed);
  // "added" appears only when positive, so most records omit it.
  if (outcome.added > 0) record += ",\"added\":" + std::to_string(outcome.added);
  if (outcome.kind == FileOutcome::Kind::kFailed)
    record += ",\"error\":" + JsonString(outcome.failure);
  return record + "}";
}

// Each character is mapped once, with no repeated passes, so a "%0A" already in a name becomes
// "%250A" and decodes back to itself.
std::string WorkflowEscaped(const std::string& text, bool property) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '%':
        out += "%25";
        break;
      case '\r':
        out += "%0D";
        break;
      case '\n':
        out += "%0A";
        break;
      case ':':
        out += property ? "%3A" : ":";
        break;
      case ',':
        out += property ? "%2C" : ",";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// kRecords, and any format not listed, falls through to the escaped records.
std::unique_ptr<RecordFormat> MakeRecordFormat(const Options& options, std::FILE* out) {
  switch (options.format) {
    case Format::kJson:
      return std::make_unique<JsonLines>(options, out);
    case Format::kGithub:
      return std::make_unique<WorkflowCommands>(options, out);
    case Format::kRecords:
      break;
  }
  return std::make_unique<EscapedRecords>(options, out);
}

}  // namespace tailsweep::cli
