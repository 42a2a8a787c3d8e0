#pragma once
// The named vibration patterns and what each plays.

namespace tolvo::sdk {

enum class Type_vibreate : int {
    Vib_Max = 0,
    Vib_Error = 1,
    Vib_Success = 2,
    Vib_Waring = 3,
    Vib_Light = 4,
    Vib_Medium = 5,
    Vib_Heavy = 6,
    Vib_Min = 7,
};

struct VibrationPattern {
    int amplitude;  // 1..255, or -1 for the device's default
    int durationMs;
};

// Values outside the table (above 6, or negative) play the lightest pattern.
constexpr VibrationPattern PatternOf(Type_vibreate type) {
    switch (type) {
        case Type_vibreate::Vib_Max:
            return {100, 200};
        case Type_vibreate::Vib_Error:
            return {-1, 70};
        case Type_vibreate::Vib_Success:
            return {-1, 60};
        case Type_vibreate::Vib_Waring:
            return {-1, 50};
        case Type_vibreate::Vib_Light:
            return {100, 50};
        case Type_vibreate::Vib_Medium:
            return {100, 60};
        case Type_vibreate::Vib_Heavy:
            return {100, 70};
        default:
            return {100, 40};
    }
}

}  // namespace tolvo::sdk
