// The property entries of a material: setters that only store into the record (the engine reads
// it in place next time it draws with the material), conditions on its switches and expressions
// of its fields. Families that differ only in field or texture slot are one template each.
//
// Every setter fetches all its parameters before it looks at the index; an index that names no
// material stores nothing, makes a condition false and an expression 0, 0.0 or the empty text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "framework/services.h"
#include "plugins/materials/material_access.h"
#include "plugins/materials/material_list_entries.h"
#include "plugins/materials/text_fields.h"

namespace vx::materials::properties {

// ---- where a value goes: a whole field, or one texture slot's element of a per-slot field ----

template <auto Member>
struct Field {
  static auto& Of(MaterialRecord* record) { return record->*Member; }
};

template <auto Member, int Slot>
struct SlotField {
  static_assert(Slot >= 0 && Slot < kTextureSlots);
  static auto& Of(MaterialRecord* record) { return (record->*Member)[Slot]; }
};

template <typename F>
using ValueOf = std::remove_reference_t<decltype(F::Of(nullptr))>;

// ---- setters ----

// A form that stores its own value ("...: Off", "...: 16x16", "...: Less Equal").
template <typename F, int Value>
void SetFixed(RunDataHeader* rd, uint32_t, uint32_t) {
  MaterialRecord* record = MaterialAt(rd, FetchInt(rd));
  if (record == nullptr) return;
  F::Of(record) = ValueOf<F>(Value);
}

// A "%1" switch: any non-zero integer is on.
template <typename F>
void SetSwitch(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t index = FetchInt(rd);
  const int32_t value = FetchInt(rd);
  MaterialRecord* record = MaterialAt(rd, index);
  if (record == nullptr) return;
  F::Of(record) = value != 0 ? 1 : 0;
}

// A "%1" form of a value list: the 32-bit integer is clamped to the list before it is narrowed.
template <typename F, int Low, int High>
void SetClamped(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t index = FetchInt(rd);
  const int32_t value = FetchInt(rd);
  MaterialRecord* record = MaterialAt(rd, index);
  if (record == nullptr) return;
  F::Of(record) = ValueOf<F>(std::clamp<int32_t>(value, Low, High));
}

// An integer stored unchecked in a 16-bit field: its low 16 bits.
template <typename F>
void SetLow16(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t index = FetchInt(rd);
  const int32_t value = FetchInt(rd);
  MaterialRecord* record = MaterialAt(rd, index);
  if (record == nullptr) return;
  F::Of(record) = ValueOf<F>(uint16_t(uint32_t(value)));
}

template <typename F>
void SetFloat(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t index = FetchInt(rd);
  const float value = FetchFloat(rd);
  MaterialRecord* record = MaterialAt(rd, index);
  if (record == nullptr) return;
  F::Of(record) = value;
}

// The colour is the routine's second parameter word, as the host passes a second-place colour;
// only the index is fetched.
template <typename F>
void SetColour(RunDataHeader* rd, uint32_t, uint32_t colour) {
  MaterialRecord* record = MaterialAt(rd, FetchInt(rd));
  if (record == nullptr) return;
  F::Of(record) = colour;
}

// An entry point: 127 characters at most, cut to fit its field.
template <typename F>
void SetText(RunDataHeader* rd, uint32_t, uint32_t) {
  const int32_t index = FetchInt(rd);
  const char* text = FetchText(rd);
  MaterialRecord* record = MaterialAt(rd, index);
  if (record == nullptr) return;
  CopyBoundedText(F::Of(record), text);
}

// ---- conditions: the switch's byte, true when non-zero ----

template <typename F>
int32_t SwitchIsOn(RunDataHeader* rd, uint32_t, uint32_t) {
  MaterialRecord* record = MaterialAt(rd, FetchInt(rd));
  return record != nullptr ? int32_t(F::Of(record)) : 0;
}

// ---- expressions ----

// 16-bit fields sign-extended, colours as their 32-bit word.
template <typename F>
int32_t IntOf(RunDataHeader* rd, ExprParams& params) {
  MaterialRecord* record = MaterialAt(rd, params.Int());
  return record != nullptr ? int32_t(F::Of(record)) : 0;
}

template <typename F>
int32_t FloatOf(RunDataHeader* rd, ExprParams& params) {
  MaterialRecord* record = MaterialAt(rd, params.Int());
  return FloatResult(rd, record != nullptr ? F::Of(record) : 0.0f);
}

// A fixed text field, read within its width.
template <typename F>
int32_t TextOf(RunDataHeader* rd, ExprParams& params) {
  MaterialRecord* record = MaterialAt(rd, params.Int());
  if (record == nullptr) return EmptyResult(rd, EXPR_TEXT);
  return BoundedTextResult(rd, F::Of(record), FieldTextLength(F::Of(record), sizeof F::Of(record)));
}

// A shader source the record owns; a material without one answers the empty text.
template <typename F>
int32_t OwnedTextOf(RunDataHeader* rd, ExprParams& params) {
  MaterialRecord* record = MaterialAt(rd, params.Int());
  if (record == nullptr || F::Of(record) == nullptr) return EmptyResult(rd, EXPR_TEXT);
  return CopiedTextResult(rd, F::Of(record));
}

}  // namespace vx::materials::properties
