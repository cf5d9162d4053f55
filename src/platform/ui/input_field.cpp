/*
 * Keeps an input field's text within its content rules and shows it. Typing, deleting and loading
 * all end in SetTextWithoutNotify, where Filter checks the whole string again and UpdateVisuals
 * passes the result on. SetText adds the change event on top. Focus is held by UiSystem: releasing
 * a press over the field requests it, and disabling the field gives it up.
 */
#include "platform/ui/input_field.h"

#include <cstdint>

#include "platform/scene/world.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_enum.h"
#include "platform/ui/ui_system.h"

namespace crease {

namespace {
constexpr std::pair<InputField::ContentType, const char*> kContentTypes[] = {
    {InputField::ContentType::Standard, "Standard"},
    {InputField::ContentType::IntegerNumber, "IntegerNumber"},
    {InputField::ContentType::DecimalNumber, "DecimalNumber"},
    {InputField::ContentType::Alphanumeric, "Alphanumeric"},
};

// Splits UTF-8 into code points with their bytes; invalid sequences (bad lead or
// continuation bytes, overlong forms, surrogates, values past U+10FFFF) are skipped.
template <class F>
void ForEachCodePoint(std::string_view s, F&& f) {
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      // Moves one byte, not the claimed length, so a valid character right after a broken sequence
      // is not swallowed.
      ++i;
      continue;
    }
    uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      auto c = static_cast<unsigned char>(s[i + k]);
      if ((c >> 6) != 0x2) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    // Smallest code point for each length, indexed by length. The bytes C0 80 claim length 2 but
    // decode to 0, below 0x80, so they are rejected as overlong.
    static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      ++i;
      continue;
    }
    f(cp, s.substr(i, len));
    i += len;
  }
}
}  // namespace

void InputField::Reflect(Reflector& r) {
  ReflectSelectable(r);
  r("CharacterLimit", CharacterLimit);
  ReflectEnumByName(r, "Content", Content, kContentTypes, "InputField");
  CREASE_FIELDS(r, MultiLine, TextComponent, Placeholder);
  std::string t = _text;
  r("Text", t);
  // Filtering depends on the limit, content type and MultiLine, so the text must be applied after
  // those have been read.
  if (r.IsReading()) SetTextWithoutNotify(t);
}

std::string InputField::Filter(std::string_view text) const {
  std::string out;
  int count = 0;
  bool sawPoint = false;
  ForEachCodePoint(text, [&](uint32_t cp, std::string_view bytes) {
    // The limit counts kept code points, not bytes: a two-byte letter uses one place, and a
    // rejected character uses none.
    if (CharacterLimit > 0 && count >= CharacterLimit) return;
    if (cp == '\n' ? !MultiLine : (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0))) return;
    switch (Content) {
      case ContentType::Standard: break;
      case ContentType::IntegerNumber:
        // A minus counts as leading if nothing has been kept before it, so "a-5" becomes "-5".
        if (!(cp >= '0' && cp <= '9') && !(cp == '-' && out.empty())) return;
        break;
      case ContentType::DecimalNumber:
        if (cp == '.') {
          // Later points are dropped while the digits after them stay: "1.2.3" becomes "1.23".
          if (sawPoint) return;
          sawPoint = true;
          break;
        }
        if (!(cp >= '0' && cp <= '9') && !(cp == '-' && out.empty())) return;
        break;
      case ContentType::Alphanumeric:
        if (!((cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z'))) return;
        break;
    }
    out.append(bytes);
    ++count;
  });
  return out;
}

void InputField::SetTextWithoutNotify(std::string_view text) {
  // Filter builds a new string before the assignment, so the argument may be a view of _text
  // itself, as Backspace passes.
  _text = Filter(text);
  UpdateVisuals();
}

void InputField::SetText(std::string_view text) {
  std::string before = _text;
  SetTextWithoutNotify(text);
  // Compares filtered text, so typing a character the field refuses raises no event.
  if (_text != before) OnValueChanged.Invoke(_text);
}

bool InputField::SetTextAsTyped(std::string_view text) {
  if (!IsInteractable()) return false;
  SetText(text);
  OnEndEdit.Invoke(_text);
  return true;
}

bool InputField::IsFocused() const {
  auto* ui = GetWorld().GetService<UiSystem>();
  return ui && ui->Focused() == this;
}

void InputField::TypeCharacters(std::string_view utf8) {
  if (!IsInteractable()) return;
  // Only a line break arriving alone ends the edit; one inside a longer string is removed by
  // Filter.
  if (!MultiLine && (utf8 == "\n" || utf8 == "\r")) {
    EndEdit();
    return;
  }
  SetText(_text + std::string(utf8));
}

void InputField::Backspace() {
  if (!IsInteractable() || _text.empty()) return;
  // Steps back over continuation bytes to the lead byte so a whole code point goes: for 61 C3 A9
  // the cut moves from 2 to 1 and leaves 61.
  size_t cut = _text.size() - 1;
  while (cut > 0 && (static_cast<unsigned char>(_text[cut]) >> 6) == 0x2) --cut;
  SetText(std::string_view(_text).substr(0, cut));
}

// Raises the event only; focus stays as it is.
void InputField::EndEdit() { OnEndEdit.Invoke(_text); }

void InputField::OnPointerUp(Vec2 screenPoint, bool over) {
  Selectable::OnPointerUp(screenPoint, over);
  if (over && IsInteractable()) UiSystem::Of(GetWorld()).Focus(this);
}

void InputField::UpdateVisuals() {
  if (Text* t = TextComponent.Get()) t->Content = _text;
  if (Graphic* p = Placeholder.Get(); p && p->Enabled() != _text.empty()) p->SetEnabled(_text.empty());
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  // Checks the holder first, so disabling this field does not take focus from another.
  if (auto* ui = GetWorld().GetService<UiSystem>(); ui && ui->Focused() == this) ui->Focus(nullptr);
}

}  // namespace crease
