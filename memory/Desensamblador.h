#pragma once
// The PIC mid-range 14-bit instruction set, word to mnemonic and operand texts.

#include <cstdint>

namespace vireo {

// No text written is longer than 15 characters; buffers of 16 or more will do.
void Desensamblar(std::uint8_t alto, std::uint8_t bajo, char* nemonico, char* operandos);
int CompararOpcode(int palabra, int patron, int bits);
int BitsBajos(int valor, int n);
int LeerBit(std::uint8_t byte, int n);

} // namespace vireo
