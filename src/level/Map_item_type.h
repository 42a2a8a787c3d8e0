#pragma once
// The kind of a track module; selects the list it is saved against.

#include <cstdint>

enum class Map_item_type : int32_t { Module_empty2 = 0, Jumping = 1, Module = 2, Speed = 3 };
