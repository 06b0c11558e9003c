#pragma once

#include "tools/positioner/Protocol.h"
#include "tools/soak/Run.h"

#include <string>

namespace soak {

// What a careless or malicious user might type: numbers at the limits of every type, markup, very long texts.
std::wstring HostileValue(Run& run);

// Each does one to three kinds of harm. A document or a file of text often stays well-formed, with a hostile value.
void Damage(Run& run, positioner::Bytes& bytes);
void Damage(Run& run, std::wstring& text);

// Spoils the data of an answer, or its status bytes.
void Damage(Run& run, positioner::Reply& reply);

} // namespace soak
