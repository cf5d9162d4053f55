/*
 * Turns one line of JSON text into an event record, or into the reason it is refused.
 * ReadEventLine drives a Reader, a cursor over the caller's bytes: a step either passes over what
 * it accepted or records the first fault and answers false, and ReadEventLine then returns that
 * fault. Members the event needs are decoded into the output as they come, others are only
 * checked. The rules of the event itself (required members, lengths, name characters, the time)
 * are applied after the closing brace. The output is meant to be used again for the next line, so
 * it can hold leftovers that its counts and flags mask.
 */
#include "analytics/event_line.h"

#include <charconv>
#include <cmath>

#include "platform/core/date_time.h"

namespace crease {

// Looks at the first ParamCount slots only, since Params may hold more from an earlier line. Of a
// key given twice the first wins. The pointer is good until the next read into the same EventLine,
// which overwrites the slots and may move them.
const EventParam* EventLine::Find(std::string_view key) const {
  for (size_t i = 0; i < ParamCount; ++i)
    if (Params[i].Key == key) return &Params[i];
  return nullptr;
}

namespace {

// SkipValue calls itself once per level, so this bounds the stack a line can use. The outermost
// value has depth 0 and depth 16 still passes: 17 nested arrays are read, an 18th is refused.
constexpr int kMaxDepth = 16;

// A JSON reader over one line that says where it stopped. Only what an event line needs is
// kept; other values are checked and skipped.
class Reader {
 public:
  // Borrows the text, which must outlive the reader.
  Reader(std::string_view text) : _begin(text.data()), _p(text.data()), _end(text.data() + text.size()) {}

  const std::string& Error() const { return _error; }
  // The answer is false in every case, so callers can return it directly. The first fault is kept
  // and later ones are dropped; its position counts from 1.
  bool Fail(std::string what) {
    if (_error.empty()) _error = "not JSON: " + what + " at byte " + std::to_string(_p - _begin + 1);
    return false;
  }
  bool AtEnd() {
    SkipSpace();
    return _p == _end;
  }
  void SkipSpace() {
    while (_p < _end && (*_p == ' ' || *_p == '\t' || *_p == '\r' || *_p == '\n')) ++_p;
  }
  // Moves past white space even when the answer is false.
  bool Peek(char c) {
    SkipSpace();
    return _p < _end && *_p == c;
  }
  bool Take(char c) {
    if (!Peek(c)) return false;
    ++_p;
    return true;
  }
  bool Expect(char c, const char* what) { return Take(c) || Fail(std::string("expected ") + what); }
  const char* Position() const { return _p; }

  // A string into `out`, unescaped; the text must be valid UTF-8.
  bool String(std::string& out) {
    out.clear();
    if (!Take('"')) return Fail("expected a text");
    while (true) {
      // Plain ASCII is copied a run at a time. The run stops at a quote, a backslash, a control
      // character or a byte from 0x80 up, and each of these has its own case below.
      const char* run = _p;
      while (_p < _end && *_p != '"' && *_p != '\\' && static_cast<unsigned char>(*_p) >= 0x20 &&
             static_cast<unsigned char>(*_p) < 0x80)
        ++_p;
      out.append(run, static_cast<size_t>(_p - run));
      if (_p >= _end) return Fail("unterminated text");
      const unsigned char c = static_cast<unsigned char>(*_p);
      if (c == '"') {
        ++_p;
        return true;
      }
      if (c < 0x20) return Fail("control character in a text");
      if (c == '\\') {
        if (!Escape(out)) return false;
        continue;
      }
      if (!Utf8(out)) return false;
    }
  }

  // Any JSON value, checked and passed over.
  bool SkipValue(int depth = 0) {
    if (depth > kMaxDepth) return Fail("nesting too deep");
    SkipSpace();
    if (_p >= _end) return Fail("expected a value");
    switch (*_p) {
      case '"': return String(_scratch);
      case '{': {
        ++_p;
        // The empty object is taken here because the loop wants a key after each comma, which is
        // also why {"a":1,} is refused.
        if (Take('}')) return true;
        do {
          if (!String(_scratch) || !Expect(':', "':'") || !SkipValue(depth + 1)) return false;
        } while (Take(','));
        return Expect('}', "',' or '}'");
      }
      case '[': {
        ++_p;
        if (Take(']')) return true;
        do {
          if (!SkipValue(depth + 1)) return false;
        } while (Take(','));
        return Expect(']', "',' or ']'");
      }
      default: {
        EventParam ignored;
        return Scalar(ignored);
      }
    }
  }

  // A number, boolean or null (texts are read by the caller).
  bool Scalar(EventParam& out) {
    SkipSpace();
    // Word compares a prefix only: truex passes here and fails in the caller, which finds x where
    // a comma or a closing bracket must stand.
    if (Word("true")) {
      out.Type = EventParam::Kind::Bool;
      out.Integer = 1;
      return true;
    }
    if (Word("false")) {
      out.Type = EventParam::Kind::Bool;
      out.Integer = 0;
      return true;
    }
    if (Word("null")) {
      out.Type = EventParam::Kind::Null;
      return true;
    }
    return Number(out);
  }

 private:
  bool Word(std::string_view w) {
    if (static_cast<size_t>(_end - _p) >= w.size() && std::string_view(_p, w.size()) == w) {
      _p += w.size();
      return true;
    }
    return false;
  }

  // Walks the JSON grammar first and converts afterwards, so that forms from_chars would take but
  // JSON does not have, such as inf or a bare 1. with no digit after the point, are refused.
  bool Number(EventParam& out) {
    const char* start = _p;
    bool integral = true;
    if (_p < _end && *_p == '-') ++_p;
    if (_p >= _end || !IsDigit(*_p)) return Fail("expected a value");
    // A leading zero ends the whole part: in 012 the number is 0 and the caller then fails on the
    // 1.
    if (*_p == '0') {
      ++_p;
    } else {
      while (_p < _end && IsDigit(*_p)) ++_p;
    }
    if (_p < _end && *_p == '.') {
      integral = false;
      ++_p;
      if (_p >= _end || !IsDigit(*_p)) return Fail("expected a digit after '.'");
      while (_p < _end && IsDigit(*_p)) ++_p;
    }
    if (_p < _end && (*_p == 'e' || *_p == 'E')) {
      integral = false;
      ++_p;
      if (_p < _end && (*_p == '+' || *_p == '-')) ++_p;
      if (_p >= _end || !IsDigit(*_p)) return Fail("expected a digit in the exponent");
      while (_p < _end && IsDigit(*_p)) ++_p;
    }
    // Integer is for plain digits that fit int64_t. 9223372036854775808 is one too large and falls
    // through to Real; 3.0 and 1e2 are Real because of how they are written.
    if (integral) {
      auto r = std::from_chars(start, _p, out.Integer);
      if (r.ec == std::errc() && r.ptr == _p) {
        out.Type = EventParam::Kind::Integer;
        return true;
      }
    }
    auto r = std::from_chars(start, _p, out.Real);
    if (r.ec != std::errc() || !std::isfinite(out.Real)) return Fail("number out of range");
    out.Type = EventParam::Kind::Real;
    return true;
  }

  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Moves only once all four digits are good, so a fault is reported at the first of them.
  bool Hex4(uint32_t& out) {
    if (_end - _p < 4) return Fail("short \\u escape");
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const int h = Hex(_p[i]);
      if (h < 0) return Fail("bad \\u escape");
      out = out * 16 + static_cast<uint32_t>(h);
    }
    _p += 4;
    return true;
  }

  // For example U+00E9 takes the second branch: 0xC0 | 3 and 0x80 | 0x29 give the bytes C3 A9.
  static void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  bool Escape(std::string& out) {
    ++_p;  // the backslash
    if (_p >= _end) return Fail("unterminated text");
    const char c = *_p++;
    switch (c) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': {
        uint32_t cp = 0;
        if (!Hex4(cp)) return false;
        // A high half takes its low half along below, so a low half met here has no partner.
        if (cp >= 0xDC00 && cp <= 0xDFFF) return Fail("lone low surrogate");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          uint32_t low = 0;
          if (_end - _p < 2 || _p[0] != '\\' || _p[1] != 'u') return Fail("lone high surrogate");
          _p += 2;
          if (!Hex4(low)) return false;
          if (low < 0xDC00 || low > 0xDFFF) return Fail("lone high surrogate");
          // Each half carries ten bits. For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, cp);
        return true;
      }
      // Steps back so that the fault points at the character after the backslash, not past it.
      default: --_p; return Fail("bad escape");
    }
  }

  // One multi-byte UTF-8 sequence, checked (no overlong forms, no surrogates, at most U+10FFFF).
  bool Utf8(std::string& out) {
    // C0 and C1 could only start overlong forms and F5 upwards only values above U+10FFFF, so
    // neither has a branch.
    const unsigned char c = static_cast<unsigned char>(*_p);
    int length = 0;
    uint32_t cp = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      cp = c & 0x07;
    } else {
      return Fail("text is not UTF-8");
    }
    if (_end - _p < length) return Fail("text is not UTF-8");
    for (int i = 1; i < length; ++i) {
      const unsigned char d = static_cast<unsigned char>(_p[i]);
      if ((d & 0xC0) != 0x80) return Fail("text is not UTF-8");
      cp = (cp << 6) | (d & 0x3F);
    }
    // The lead byte alone cannot rule these out: ED A0 80 is well formed but decodes to 0xD800, a
    // surrogate.
    if ((length == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
      return Fail("text is not UTF-8");
    out.append(_p, static_cast<size_t>(length));
    _p += length;
    return true;
  }

  const char* _begin;
  const char* _p;
  const char* _end;
  std::string _error;
  // Takes texts that are checked and then dropped; nested values can share it because nobody reads
  // it back.
  std::string _scratch;
};

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Rounds down where plain division rounds towards zero, so times before 1970 land in the right
// unit: FloorDiv(-1, 1000) is 0 - 1 = -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

// Use the output only when the answer is empty. Name, Time and the two figures worked out from the
// time are not cleared at the start, so after a failure they may still be an earlier line's.
std::string ReadEventLine(std::string_view line, EventLine& out) {
  out.HasPlayer = false;
  out.Player.clear();
  out.ParamCount = 0;
  out.ParamsText = "{}";
  if (line.size() > EventLineLimits::MaxLineBytes)
    return "line longer than " + std::to_string(EventLineLimits::MaxLineBytes) + " bytes";
  Reader r(line);
  bool hasName = false, hasTime = false, hasParams = false;
  std::string key;
  if (!r.Expect('{', "an object")) return r.Error();
  if (!r.Take('}')) {
    do {
      if (!r.String(key) || !r.Expect(':', "':'")) return r.Error();
      if (key == "name") {
        if (hasName) return "\"name\" given twice";
        hasName = true;
        // Checked before String so that a wrong type is reported as such and not as bad JSON.
        if (!r.Peek('"')) return "\"name\" must be a text";
        if (!r.String(out.Name)) return r.Error();
      } else if (key == "time") {
        if (hasTime) return "\"time\" given twice";
        hasTime = true;
        if (!r.Peek('"')) return "\"time\" must be a text";
        if (!r.String(out.Time)) return r.Error();
      } else if (key == "player") {
        if (out.HasPlayer) return "\"player\" given twice";
        out.HasPlayer = true;
        if (!r.Peek('"')) return "\"player\" must be a text";
        if (!r.String(out.Player)) return r.Error();
      } else if (key == "params") {
        if (hasParams) return "\"params\" given twice";
        hasParams = true;
        if (!r.Peek('{')) return "\"params\" must be an object";
        r.SkipSpace();
        // Peek has left the cursor on the opening brace, so the span taken below includes both
        // braces.
        const char* start = r.Position();
        r.Take('{');
        if (!r.Take('}')) {
          do {
            if (out.ParamCount == EventLineLimits::MaxParams)
              return "more than " + std::to_string(EventLineLimits::MaxParams) + " parameters";
            // Slots are kept between lines and ParamCount says how many are in use, so their
            // strings keep their capacity. Type tells which value field is current; the others may
            // be stale.
            if (out.Params.size() <= out.ParamCount) out.Params.emplace_back();
            EventParam& p = out.Params[out.ParamCount];
            if (!r.String(p.Key) || !r.Expect(':', "':'")) return r.Error();
            if (p.Key.empty()) return "a parameter without a name";
            if (r.Peek('"')) {
              p.Type = EventParam::Kind::Text;
              if (!r.String(p.Text)) return r.Error();
            } else if (r.Peek('{') || r.Peek('[')) {
              return "parameter \"" + p.Key + "\" must be a text, a number, a boolean or null";
            } else if (!r.Scalar(p)) {
              return r.Error();
            }
            ++out.ParamCount;
          } while (r.Take(','));
          if (!r.Expect('}', "',' or '}'")) return r.Error();
        }
        out.ParamsText = std::string_view(start, static_cast<size_t>(r.Position() - start));
      } else if (!r.SkipValue()) {
        return r.Error();
      }
    } while (r.Take(','));
    if (!r.Expect('}', "',' or '}'")) return r.Error();
  }
  // White space may follow the object, including the carriage return of a CRLF line end.
  if (!r.AtEnd()) return "not JSON: more after the object";

  if (!hasName) return "missing \"name\"";
  // Sizes are of the decoded text in bytes, not of the escaped form in the line.
  if (out.Name.empty() || out.Name.size() > EventLineLimits::MaxNameBytes)
    return "\"name\" must have 1 to " + std::to_string(EventLineLimits::MaxNameBytes) + " characters";
  for (char c : out.Name)
    if (!IsNameCharacter(c)) return "\"name\" must be letters, digits and underscores";
  if (out.HasPlayer) {
    if (out.Player.empty() || out.Player.size() > EventLineLimits::MaxPlayerBytes)
      return "\"player\" must have 1 to " + std::to_string(EventLineLimits::MaxPlayerBytes) + " bytes";
    // String refuses raw control characters, but an escape such as \n decodes to one, so the
    // decoded text is checked again.
    for (char c : out.Player)
      if (static_cast<unsigned char>(c) < 0x20) return "\"player\" holds a control character";
  }
  if (!hasTime) return "missing \"time\"";
  DateTimeParseResult when = DateTime::Parse(out.Time);
  if (!when.value) return "\"time\" is not a date-time: " + when.error;
  // Ticks become milliseconds in UTC, but the day is taken from the wall clock:
  // 2026-01-05T02:00+07:00 is still 4 January in UTC, yet LocalDay is 20458, which is 5 January.
  out.UnixMillis = FloorDiv(when.value->UtcTicks() - DateTime::UnixEpochTicks, DateTime::TicksPerSecond / 1000);
  out.LocalDay = FloorDiv(when.value->Ticks() - DateTime::UnixEpochTicks, DateTime::TicksPerDay);
  return {};
}

}  // namespace crease
