#pragma once

#include "scan/TargetText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// ReadTargetField reads the host field: one or more target texts separated by
// blanks, commas or semicolons, each read by ReadTargetText (names are looked up
// here, several at once). Every text is checked before any is used, so a refused
// one leaves nothing half started: it gives no blocks and stores the message of
// the first refusal, naming that text in quotes when the field holds more than one.
std::optional<std::vector<TargetBlock>> ReadTargetField(const std::string& text, const TargetDefaults& defaults,
                                                        std::string& message);

// TargetCount returns how many targets the blocks hold together.
uint64_t TargetCount(const std::vector<TargetBlock>& blocks);
