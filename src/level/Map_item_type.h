#pragma once
// The kind of a track module; selects the list it is saved against. Prefabs
// may name it ("Jumping") or give its number (1).

#include <nlohmann/json.hpp>

#include <cstdint>

enum class Map_item_type : int32_t { Module_empty2 = 0, Jumping = 1, Module = 2, Speed = 3 };

NLOHMANN_JSON_SERIALIZE_ENUM(Map_item_type, {
                                                {Map_item_type::Module_empty2, "Module_empty2"},
                                                {Map_item_type::Jumping, "Jumping"},
                                                {Map_item_type::Module, "Module"},
                                                {Map_item_type::Speed, "Speed"},
                                            })
