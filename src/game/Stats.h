#pragma once
// One upgrade: its effect, its level (from 1) and the price of the next level.

struct Stats {
    int value = 10;
    int level = 1;
    int goldRequire = 100;
};
