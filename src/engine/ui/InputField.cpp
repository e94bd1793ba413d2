/*
 * Edits a line or block of text from keyboard and pointer events and draws its caret and
 * selection. Edits act on _cps, the list of code points, and _text is its UTF-8 copy, rebuilt
 * after each edit; _caret and _anchor index code points, not bytes. A typed character goes through
 * Append, which filters it, then Insert, then SendValueChanged, which refreshes the copy and the
 * label before listeners hear of it. Activation opens text input and remembers the text for
 * Escape; deactivation closes it and reports the end of the edit. InputFieldCaret reads the
 * field's state and the label's character positions to build its mesh.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/VertexHelper.h"

namespace qm {

QM_REGISTER_ENUM(InputField::ContentType) {
    e.Name("InputField.ContentType")
        .Values(QM_ENUMERATORS(InputField::ContentType, Standard, Autocorrected, IntegerNumber, DecimalNumber,
            Alphanumeric, Name, EmailAddress, Password, Pin, Custom));
}
QM_REGISTER_ENUM(InputField::InputType) {
    e.Name("InputField.InputType").Values(QM_ENUMERATORS(InputField::InputType, Standard, AutoCorrect, Password));
}
QM_REGISTER_ENUM(InputField::CharacterValidation) {
    e.Name("InputField.CharacterValidation")
        .Values(QM_ENUMERATORS(InputField::CharacterValidation, None, Integer, Decimal, Alphanumeric, Name,
            EmailAddress));
}
QM_REGISTER_ENUM(InputField::LineType) {
    e.Name("InputField.LineType")
        .Values(QM_ENUMERATORS(InputField::LineType, SingleLine, MultiLineSubmit, MultiLineNewline));
}
QM_REGISTER(InputField) {
    t.Name("InputField")
        .PrivateField<&InputField::_textComponent>("textComponent", SerializeField{})
        .PrivateField<&InputField::_placeholder>("placeholder", SerializeField{})
        .PrivateField<&InputField::_contentType>("contentType", SerializeField{})
        .PrivateField<&InputField::_inputType>("inputType", SerializeField{})
        .PrivateField<&InputField::_keyboardType>("keyboardType", SerializeField{})
        .PrivateField<&InputField::_lineType>("lineType", SerializeField{})
        .PrivateField<&InputField::_characterValidation>("characterValidation", SerializeField{})
        .PrivateField<&InputField::_characterLimit>("characterLimit", SerializeField{})
        .PrivateField<&InputField::_onSubmit>("onSubmit", SerializeField{})
        .PrivateField<&InputField::_onEndEdit>("onEndEdit", SerializeField{})
        .PrivateField<&InputField::_onValueChanged>("onValueChanged", SerializeField{})
        .Field<&InputField::caretBlinkRate>("caretBlinkRate")
        .Field<&InputField::selectionColor>("selectionColor")
        .PrivateField<&InputField::_text>("text", SerializeField{})
        .PrivateField<&InputField::_readOnly>("readOnly", SerializeField{});
}
QM_REGISTER(InputFieldCaret) { t.Name("InputFieldCaret"); }

namespace {
// Covers from up to but not including to, and an end past the last code point is cut back, so the
// defaults encode everything.
std::string Encode(const std::vector<uint32_t>& cps, size_t from = 0, size_t to = std::string::npos) {
    std::string out;
    to = std::min(to, cps.size());
    for (size_t i = from; i < to; ++i) AppendUtf8(out, cps[i]);
    return out;
}
bool IsAsciiLetter(uint32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(uint32_t c) { return c >= '0' && c <= '9'; }
}  // namespace

int InputField::Length() const { return static_cast<int>(_cps.size()); }

void InputField::SetTextComponent(Text* t) {
    _textComponent = t;
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* g) {
    _placeholder = g;
    UpdateLabel();
}

void InputField::SetCharacterLimit(int limit) {
    // Zero means no limit, and negative values become zero.
    _characterLimit = std::max(0, limit);
    // Runs the present text through the filter again, so a lower limit trims it at once; listeners
    // are told only if it changed.
    SetText(_text, true);
}

// Each content type is a preset for the other settings. Standard and Autocorrected leave the line
// type alone, while the more specific ones force a single line. Text already in the field is not
// filtered again here.
void InputField::SetContentType(ContentType t) {
    _contentType = t;
    switch (t) {
        case ContentType::Standard:
            _inputType = InputType::Standard; _keyboardType = TouchScreenKeyboardType::Default; _characterValidation = CharacterValidation::None; break;
        case ContentType::Autocorrected:
            _inputType = InputType::AutoCorrect; _keyboardType = TouchScreenKeyboardType::Default; _characterValidation = CharacterValidation::None; break;
        case ContentType::IntegerNumber:
            _lineType = LineType::SingleLine; _inputType = InputType::Standard; _keyboardType = TouchScreenKeyboardType::NumberPad;
            _characterValidation = CharacterValidation::Integer; break;
        case ContentType::DecimalNumber:
            _lineType = LineType::SingleLine; _inputType = InputType::Standard;
            _keyboardType = TouchScreenKeyboardType::NumbersAndPunctuation; _characterValidation = CharacterValidation::Decimal; break;
        case ContentType::Alphanumeric:
            _lineType = LineType::SingleLine; _inputType = InputType::Standard; _keyboardType = TouchScreenKeyboardType::ASCIICapable;
            _characterValidation = CharacterValidation::Alphanumeric; break;
        case ContentType::Name:
            _lineType = LineType::SingleLine; _inputType = InputType::Standard; _keyboardType = TouchScreenKeyboardType::NamePhonePad;
            _characterValidation = CharacterValidation::Name; break;
        case ContentType::EmailAddress:
            _lineType = LineType::SingleLine; _inputType = InputType::Standard; _keyboardType = TouchScreenKeyboardType::EmailAddress;
            _characterValidation = CharacterValidation::EmailAddress; break;
        case ContentType::Password:
            _lineType = LineType::SingleLine; _inputType = InputType::Password; _keyboardType = TouchScreenKeyboardType::Default;
            _characterValidation = CharacterValidation::None; break;
        case ContentType::Pin:
            _lineType = LineType::SingleLine; _inputType = InputType::Password; _keyboardType = TouchScreenKeyboardType::NumberPad;
            _characterValidation = CharacterValidation::Integer; break;
        // Leaves the separate settings as they are.
        case ContentType::Custom: break;
    }
    // The label may have to change between plain text and stars.
    UpdateLabel();
}

// Returns the character to insert, possibly with its case changed, or 0 to refuse it. pos is a
// code point index into text. The number rules also read _caret and _anchor, so these must
// describe the same edit as text and pos.
uint32_t InputField::Validate(const std::string& text, int pos, uint32_t ch) const {
    switch (_characterValidation) {
        case CharacterValidation::None: return ch;
        case CharacterValidation::Integer:
        case CharacterValidation::Decimal: {
            bool dashFirst = !text.empty() && text[0] == '-';
            int selStart = std::min(_caret, _anchor), selEnd = std::max(_caret, _anchor);
            // A selection that starts at 0 and isn't empty covers the leading dash, which the new
            // character is about to replace.
            bool dashInSelection = dashFirst && selStart == 0 && selEnd > 0;
            bool beforeDash = pos == 0 && dashFirst;
            // Nothing may go in front of a minus sign: in "-5" with the caret at 0 a typed 3 is
            // refused, but it is accepted when the dash is selected.
            if (beforeDash && !dashInSelection) return 0;
            if (IsDigit(ch)) return ch;
            if (ch == '-' && (pos == 0 || selStart == 0) && (!dashFirst || dashInSelection)) return ch;
            // One separator in all, point or comma: after "1.5" both are refused.
            if ((ch == '.' || ch == ',') && _characterValidation == CharacterValidation::Decimal &&
                text.find_first_of(".,") == std::string::npos)
                return ch;
            return 0;
        }
        case CharacterValidation::Alphanumeric: return IsAsciiLetter(ch) || IsDigit(ch) ? ch : 0;
        case CharacterValidation::Name: {
            auto cps = DecodeUtf8(text);
            // The start of the text counts as following a space, so the first letter becomes a
            // capital.
            uint32_t prev = pos > 0 && pos <= static_cast<int>(cps.size()) ? cps[static_cast<size_t>(pos - 1)] : ' ';
            if (IsAsciiLetter(ch)) {
                if (prev == ' ' && ch >= 'a' && ch <= 'z') return ch - 'a' + 'A';
                // Capitals inside a word are lowered, so "ANNA" becomes "Anna". After an
                // apostrophe the case is kept as typed, which allows both "O'Brien" and "D'or".
                if (prev != ' ' && prev != '\'' && ch >= 'A' && ch <= 'Z') return ch - 'A' + 'a';
                return ch;
            }
            // A separator must follow something that is neither a space nor an apostrophe, so it
            // can't come first or be doubled.
            if ((ch == ' ' || ch == '\'') && prev != ' ' && prev != '\'' && pos > 0) return ch;
            return 0;
        }
        case CharacterValidation::EmailAddress: {
            if (IsAsciiLetter(ch) || IsDigit(ch)) return ch;
            if (ch == '@') return text.find('@') == std::string::npos ? ch : 0;
            static const std::string ALLOWED = "!#$%&'*+-/=?^_`{|}~";
            // The cast keeps just the low byte, so the second test is needed: U+0121 would
            // otherwise pass as '!'.
            if (ALLOWED.find(static_cast<char>(ch)) != std::string::npos && ch < 0x80) return ch;
            if (ch == '.') {
                auto cps = DecodeUtf8(text);
                uint32_t prev = pos > 0 && pos <= static_cast<int>(cps.size()) ? cps[static_cast<size_t>(pos - 1)] : ' ';
                uint32_t next = pos < static_cast<int>(cps.size()) ? cps[static_cast<size_t>(pos)] : '\n';
                return prev != '.' && next != '.' ? ch : 0;
            }
            return 0;
        }
    }
    return 0;
}

// Filters the value one code point at a time, as if typed at the end of what was kept so far, and
// replaces the text only when the result differs. send decides whether listeners hear of a change.
void InputField::SetText(const std::string& value, bool send) {
    std::vector<uint32_t> in = DecodeUtf8(value);
    std::vector<uint32_t> keep;
    bool validate = onValidateInput || _characterValidation != CharacterValidation::None;
    for (uint32_t cp : in) {
        if (_lineType == LineType::SingleLine && (cp == '\n' || cp == '\r')) continue;
        // Counts what was kept, so refused characters don't use up the limit.
        if (_characterLimit > 0 && static_cast<int>(keep.size()) >= _characterLimit) break;
        if (validate) {
            std::string sofar = Encode(keep);
            int saveCaret = _caret, saveAnchor = _anchor;
            // Validate looks at the caret and selection, so both are set to the end of the kept
            // part for the call and put back after it. In an integer field "12-3" becomes "123",
            // since the dash isn't at the start.
            _caret = _anchor = static_cast<int>(keep.size());
            cp = onValidateInput ? onValidateInput(sofar, static_cast<int>(keep.size()), cp) : Validate(sofar, static_cast<int>(keep.size()), cp);
            _caret = saveCaret;
            _anchor = saveAnchor;
            if (cp == 0) continue;
        }
        keep.push_back(cp);
    }
    std::string result = Encode(keep);
    if (result == _text && keep == _cps) {
        // Nothing changed, so no event is sent, but the label is still brought up to date.
        UpdateLabel();
        return;
    }
    _cps = std::move(keep);
    _text = std::move(result);
    // A shorter text could leave the caret or anchor past its end.
    _caret = std::min(_caret, Length());
    _anchor = std::min(_anchor, Length());
    UpdateLabel();
    if (send) _onValueChanged.Invoke(_text);
}

// Must follow every direct change of _cps, because _text is stale until this runs. Listeners are
// called last and find text and label already in step.
void InputField::SendValueChanged() {
    _text = Encode(_cps);
    UpdateLabel();
    _onValueChanged.Invoke(_text);
}

void InputField::UpdateLabel() {
    if (Text* t = _textComponent.Get()) {
        std::string shown;
        // One star for each code point, not each byte, so caret indices match the characters
        // shown: a two-byte letter gives one star.
        if (_inputType == InputType::Password)
            shown.assign(_cps.size(), '*');
        else
            shown = _text;
        t->SetText(shown);
    }
    // The placeholder shows only while the text is empty.
    if (Graphic* p = _placeholder.Get()) p->SetEnabled(_text.empty());
    if (Graphic* c = _caretGraphic.Get()) c->SetVerticesDirty();
}

void InputField::SetCaretPosition(int p) {
    _caret = _anchor = std::clamp(p, 0, Length());
    // Restarting the blink makes the caret visible straight after it is placed.
    _blinkStart = Time::unscaledTimeAsDouble();
    if (Graphic* c = _caretGraphic.Get()) c->SetVerticesDirty();
}

// anchor is the end that stays put and focus the one that moves; they may come in either order, so
// readers sort the two.
void InputField::SetSelection(int anchor, int focus) {
    _anchor = std::clamp(anchor, 0, Length());
    _caret = std::clamp(focus, 0, Length());
    if (Graphic* c = _caretGraphic.Get()) c->SetVerticesDirty();
}

std::string InputField::SelectedText() const {
    int a = std::min(_caret, _anchor), b = std::max(_caret, _anchor);
    return Encode(_cps, static_cast<size_t>(a), static_cast<size_t>(b));
}

// Changes _cps and the caret but not _text, so a caller that gets true must see that
// SendValueChanged runs.
bool InputField::DeleteSelection() {
    if (_caret == _anchor) return false;
    int a = std::min(_caret, _anchor), b = std::max(_caret, _anchor);
    _cps.erase(_cps.begin() + a, _cps.begin() + b);
    _caret = _anchor = a;
    return true;
}

void InputField::Insert(uint32_t cp) {
    if (_readOnly) return;
    // The selection goes first, so the limit is checked against the length that remains and typing
    // over a selection works in a full field.
    bool deleted = DeleteSelection();
    if (_characterLimit > 0 && Length() >= _characterLimit) {
        // The new character has no room, but the removal still has to be reported.
        if (deleted) SendValueChanged();
        return;
    }
    _cps.insert(_cps.begin() + _caret, cp);
    _caret = _anchor = _caret + 1;
    SendValueChanged();
}

void InputField::Append(uint32_t cp) {
    if (_readOnly) return;
    // Drops control characters except tab, and except a newline where Enter inserts one. A
    // carriage return is dropped for every line type.
    if (cp < 0x20 && cp != '\t' && !(cp == '\n' && _lineType == LineType::MultiLineNewline)) return;
    if (cp == 0x7F) return;
    // The character will replace the selection, so it is judged at the selection's start.
    int pos = std::min(_caret, _anchor);
    // A callback replaces the built-in rules; it doesn't add to them.
    if (onValidateInput)
        cp = onValidateInput(_text, pos, cp);
    else if (_characterValidation != CharacterValidation::None)
        cp = Validate(_text, pos, cp);
    if (cp == 0) return;
    Insert(cp);
}

// Each character takes the same path as a typed one, so the first one accepted replaces the
// selection and each insertion sends its own change event.
void InputField::Paste(const std::string& s) {
    for (uint32_t cp : DecodeUtf8(s)) {
        if (_lineType == LineType::SingleLine && (cp == '\n' || cp == '\r')) continue;
        Append(cp);
    }
}

void InputField::Backspace() {
    if (_readOnly) return;
    if (DeleteSelection()) {
        SendValueChanged();
    } else if (_caret > 0) {
        _cps.erase(_cps.begin() + (_caret - 1));
        // The caret steps back with the removed character: "abc" with the caret at 2 becomes "ac"
        // with the caret at 1.
        _caret = _anchor = _caret - 1;
        SendValueChanged();
    }
}

void InputField::ForwardDelete() {
    if (_readOnly) return;
    if (DeleteSelection()) {
        SendValueChanged();
    } else if (_caret < Length()) {
        // The caret keeps its index, as the character behind it is the one that goes.
        _cps.erase(_cps.begin() + _caret);
        SendValueChanged();
    }
}

// The target may lie outside the text, so callers can pass the caret plus or minus one without
// checking. With extend the anchor stays and the selection grows or shrinks.
void InputField::MoveCaret(int to, bool extend) {
    _caret = std::clamp(to, 0, Length());
    if (!extend) _anchor = _caret;
    _blinkStart = Time::unscaledTimeAsDouble();
    if (Graphic* c = _caretGraphic.Get()) c->SetVerticesDirty();
}

void InputField::EnsureCaret() {
    // Created on first use and then kept; without a text component there is nothing to attach it
    // to.
    if (_caretGraphic || !_textComponent) return;
    RectTransform* rt = RectTransform::Create(gameObject()->name() + " Input Caret", _textComponent->transform());
    // Stretched over the text's rectangle with the same pivot, so positions in the text's local
    // space can be used directly in the caret's mesh.
    rt->SetAnchors(Vector2::zero, Vector2::one);
    rt->SetSizeDelta(Vector2::zero);
    rt->SetPivot(_textComponent->rectTransform()->pivot());
    auto* caret = rt->gameObject()->AddComponent<InputFieldCaret>();
    caret->SetField(this);
    // The caret lies over the text and must not take the pointer events meant for the field.
    caret->SetRaycastTarget(false);
    caret->SetColor(_textComponent->color());
    _caretGraphic = caret;
}

void InputField::ActivateInputField() {
    if (!_textComponent || !IsActive() || !IsInteractable() || _focused) return;
    // Set before the event system is called below: selecting this object can come back through
    // OnSelect, and the focus test above then ends that second call.
    _focused = true;
    // Escape puts this text back.
    _originalText = _text;
    if (_selectAllOnFocus) SetSelection(0, Length());
    else SetCaretPosition(Length());
    _blinkStart = Time::unscaledTimeAsDouble();
    // Keys already pressed this frame were meant for whatever had focus before.
    _processedFrame = InputSystem::frame();
    Rect screen;
    if (RectTransform* rt = rectTransform()) {
        Vector3 c[4];
        rt->GetWorldCorners(c);
        // Corners 0 and 2 lie opposite each other and serve as the minimum and maximum. Without a
        // rectangle the area keeps its default.
        screen = Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
    }
    InputSystem::StartTextInput(_keyboardType, screen);
    EnsureCaret();
    if (EventSystem* es = EventSystem::current(); es && !es->alreadySelecting() && es->currentSelectedGameObject() != gameObject())
        es->SetSelectedGameObject(gameObject());
    if (Graphic* c = _caretGraphic.Get()) c->SetVerticesDirty();
}

void InputField::DeactivateInputField() {
    if (!_focused) return;
    // Cleared first, so a call that comes back here from the end-edit listeners returns at once
    // and the event isn't sent twice.
    _focused = false;
    // OnSubmit compares this with the current frame.
    _endedFrame = InputSystem::frame();
    InputSystem::StopTextInput();
    _anchor = _caret;
    if (Graphic* c = _caretGraphic.Get()) c->SetVerticesDirty();
    _onEndEdit.Invoke(_text);
}

void InputField::OnDisable() {
    // The edit ends, with its event, before the base class is disabled.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::OnDestroy() {
    // Closes text input without sending the end-edit event.
    if (_focused) {
        _focused = false;
        InputSystem::StopTextInput();
    }
}

void InputField::OnSelect(BaseEventData& e) {
    Selectable::OnSelect(e);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
    DeactivateInputField();
    Selectable::OnDeselect(e);
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    ActivateInputField();
}

void InputField::OnSubmit(BaseEventData&) {
    if (!IsActive() || !IsInteractable()) return;
    // The Enter that ended the edit must not start a new one.
    if (!_focused && _endedFrame != InputSystem::frame()) ActivateInputField();
}

int InputField::PositionFromScreen(Vector2 screen, const Component* cam) const {
    Text* t = _textComponent.Get();
    // Without a text or a usable point the caret stays where it is.
    if (!t) return _caret;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(t->rectTransform(), screen, cam, local)) return _caret;
    Rect r = t->rectTransform()->rect();
    Vector2 pivot = t->rectTransform()->pivot();
    // Moves between the generator's positions and the rectangle's local space. For a rectangle
    // from -50 to 50 with pivot 0.5 it is -50 + 50 = 0.
    Vector2 offset(r.x + pivot.x * r.width, r.y + pivot.y * r.height);
    const auto& chars = t->cachedTextGenerator().characters();
    const auto& lines = t->cachedTextGenerator().lines();
    if (lines.empty()) return 0;
    int line = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (local.y - offset.y <= lines[i].topY) line = static_cast<int>(i);
    int best = lines[static_cast<size_t>(line)].startCharIdx;
    float bestDist = INFINITY;
    // Finds the nearest caret position, not the character under the pointer: a click on the right
    // half of a letter puts the caret after it, provided the next position is on the same line.
    for (int k = lines[static_cast<size_t>(line)].startCharIdx; k <= lines[static_cast<size_t>(line)].endCharIdx && k < static_cast<int>(chars.size()); ++k) {
        float d = std::fabs(chars[static_cast<size_t>(k)].cursorPos.x + offset.x - local.x);
        if (d < bestDist) {
            bestDist = d;
            best = k;
        }
    }
    return std::clamp(best, 0, Length());
}

void InputField::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // Tested after the base call, so a press that gives the field focus on the way also places the
    // caret.
    if (!_focused) return;
    MoveCaret(PositionFromScreen(e.position, e.pressEventCamera()), false);
}

void InputField::OnDrag(PointerEventData& e) {
    if (!_focused || e.button != PointerButton::Left) return;
    // The anchor stays where the press put it, so dragging selects from there.
    MoveCaret(PositionFromScreen(e.position, e.pressEventCamera()), true);
}

void InputField::OnUpdateSelected(BaseEventData& e) { ProcessKeys(&e); }

void InputField::ProcessKeys(BaseEventData* e) {
    if (!_focused) return;
    // OnUpdateSelected and Update both lead here, and this stamp lets one of them through in a
    // frame; otherwise each key would act twice.
    if (_processedFrame == InputSystem::frame()) return;
    _processedFrame = InputSystem::frame();
    for (const KeyboardEvent& k : InputSystem::keyboard().events()) {
        // An earlier event in the list may have ended the edit, and the rest are then not for this
        // field.
        if (!_focused) break;
        if (k.kind == KeyboardEvent::Kind::Text) {
            // Characters arrive as text events; the key events below serve for commands only.
            for (uint32_t cp : DecodeUtf8(k.text)) Append(cp);
            continue;
        }
        bool shift = HasFlag(k.modifiers, KeyModifiers::Shift);
        bool ctrl = HasFlag(k.modifiers, KeyModifiers::Control) || HasFlag(k.modifiers, KeyModifiers::Command);
        switch (k.key) {
            case KeyCode::Backspace: Backspace(); break;
            case KeyCode::Delete: ForwardDelete(); break;
            case KeyCode::LeftArrow:
                // Without Shift an arrow first collapses a selection to its edge: with the anchor
                // at 2 and the caret at 5, left goes to 2 and right to 5. Otherwise it moves one
                // step.
                MoveCaret(!shift && _caret != _anchor ? std::min(_caret, _anchor) : _caret - 1, shift);
                break;
            case KeyCode::RightArrow:
                MoveCaret(!shift && _caret != _anchor ? std::max(_caret, _anchor) : _caret + 1, shift);
                break;
            case KeyCode::Home: MoveCaret(0, shift); break;
            case KeyCode::End: MoveCaret(Length(), shift); break;
            case KeyCode::A:
                if (ctrl) SetSelection(0, Length());
                break;
            case KeyCode::C:
                // Hidden text must not reach the clipboard.
                if (ctrl && _inputType != InputType::Password) InputSystem::SetClipboard(SelectedText());
                break;
            case KeyCode::X:
                if (ctrl && _inputType != InputType::Password && !_readOnly) {
                    InputSystem::SetClipboard(SelectedText());
                    if (DeleteSelection()) SendValueChanged();
                }
                break;
            case KeyCode::V:
                if (ctrl) Paste(InputSystem::clipboard());
                break;
            case KeyCode::Return:
            case KeyCode::KeypadEnter:
                // Enter adds a line only in MultiLineNewline, and Ctrl or Command with Enter
                // submits even there.
                if (_lineType == LineType::MultiLineNewline && !ctrl) {
                    Append('\n');
                } else {
                    // Listeners get the submit event first and the end-edit event after it.
                    _onSubmit.Invoke(_text);
                    DeactivateInputField();
                    if (e) e->Use();
                }
                break;
            case KeyCode::Escape:
                // Restored before the edit ends, so the end-edit event carries the original text.
                SetText(_originalText, true);
                DeactivateInputField();
                if (e) e->Use();
                break;
            default: break;
        }
    }
}

void InputField::Update() {
    // Keys reach a focused field even when no event system selects it.
    ProcessKeys(nullptr);
    if (_focused)
        if (Graphic* c = _caretGraphic.Get()) c->SetVerticesDirty();  // the caret blinks
}

bool InputField::caretVisible() const {
    // A selection is drawn instead of the caret, so the two don't show together.
    if (!_focused || _caret != _anchor) return false;
    if (caretBlinkRate <= 0.0f) return true;
    double period = 1.0 / caretBlinkRate;
    // Visible for the first half of each period: a rate of 2 gives 0.5 s, of which 0.25 s is lit.
    // A rate of zero or less means a steady caret.
    double t = std::fmod(Time::unscaledTimeAsDouble() - _blinkStart, period);
    return t < period * 0.5;
}

// Draws the selection as one quad for each character, or else a thin caret quad, and nothing while
// the field has no focus.
void InputFieldCaret::OnPopulateMesh(VertexHelper& vh) {
    InputField* f = _field.Get();
    if (!f || !f->isFocused()) return;
    Text* t = f->textComponent();
    if (!t) return;
    Rect r = t->rectTransform()->rect();
    Vector2 pivot = t->rectTransform()->pivot();
    Vector2 offset(r.x + pivot.x * r.width, r.y + pivot.y * r.height);
    const TextGenerator& gen = t->cachedTextGenerator();
    const auto& chars = gen.characters();
    Font* font = t->font();
    float scale = static_cast<float>(t->fontSize()) / Font::BASE_SIZE;
    // Without a font the full font size stands in for the ascent, with no descent.
    float ascent = font ? font->ascender() * scale : static_cast<float>(t->fontSize());
    float descent = font ? font->descender() * scale : 0.0f;
    auto quad = [&](float x0, float y0, float x1, float y1, const Color& c) {
        // NaN becomes 0 before rounding, as it has no integer value; 0.5 becomes 128.
        auto b = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f) * 255.0f)); };
        Color32 cc{b(c.r), b(c.g), b(c.b), b(c.a)};
        UIVertex q[4] = {{{x0, y0, 0}, cc, {0, 0}}, {{x0, y1, 0}, cc, {0, 1}}, {{x1, y1, 0}, cc, {1, 1}}, {{x1, y0, 0}, cc, {1, 0}}};
        vh.AddUIVertexQuad(q);
    };
    auto at = [&](int i) -> UICharInfo {
        if (i >= 0 && i < static_cast<int>(chars.size()) && chars[static_cast<size_t>(i)].line >= 0) return chars[static_cast<size_t>(i)];
        // An empty text: the caret sits where the alignment puts a first line.
        float halign = static_cast<float>(static_cast<int>(t->alignment()) % 3) * 0.5f;
        // The remainder of the alignment by 3 gives left, middle or right as 0, 0.5 or 1. For a
        // width of 200, pivot 0.5 and a centred text, x is -100 + 100 = 0. y lies one ascent below
        // the top edge.
        return {{-pivot.x * r.width + r.width * halign, (1.0f - pivot.y) * r.height - ascent}, 0.0f, 0};
    };
    int a = std::min(f->_caret, f->_anchor), b = std::max(f->_caret, f->_anchor);
    if (a != b) {
        // Working by character needs no special case for a selection that runs over several lines,
        // as each position carries its own height.
        for (int i = a; i < b; ++i) {
            UICharInfo c = at(i);
            float x0 = c.cursorPos.x + offset.x, x1 = x0 + c.charWidth;
            quad(x0, c.cursorPos.y + descent + offset.y, x1, c.cursorPos.y + ascent + offset.y, f->selectionColor);
        }
        return;
    }
    if (!f->caretVisible()) return;
    UICharInfo c = at(f->_caret);
    float x = c.cursorPos.x + offset.x;
    // Scales with the font but stays at least 1 unit wide, so small text keeps a visible caret.
    quad(x, c.cursorPos.y + descent + offset.y, x + std::max(1.0f, scale * 2.0f), c.cursorPos.y + ascent + offset.y, color());
}

}  // namespace qm
