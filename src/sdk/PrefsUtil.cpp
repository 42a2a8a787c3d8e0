/*
 * Passes typed reads and writes straight to the engine's preference store and keeps no copy of a
 * value. A PrefProperty supplies its key and default to the matching PrefsUtil accessor, which
 * fetches the store anew on each call.
 */
#include "sdk/PrefsUtil.h"

#include "platform/core/PreferenceService.h"

namespace tolvo::sdk {

PrefsUtil& PrefsUtil::Instance() {
    // Created on first use, so it does not depend on the order in which static objects are
    // initialised.
    static PrefsUtil instance;
    return instance;
}

int PrefsUtil::getInt(const std::string& key, int valdef) const {
    return eng::Prefs().GetInt(key, valdef);
}

void PrefsUtil::setInt(const std::string& key, int val) {
    eng::Prefs().SetInt(key, val);
}

std::string PrefsUtil::getString(const std::string& key, const std::string& valdef) const {
    return eng::Prefs().GetString(key, valdef);
}

void PrefsUtil::setString(const std::string& key, const std::string& val) {
    eng::Prefs().SetString(key, val);
}

float PrefsUtil::getFloat(const std::string& key, float valdef) const {
    return eng::Prefs().GetFloat(key, valdef);
}

void PrefsUtil::setFloat(const std::string& key, float val) {
    eng::Prefs().SetFloat(key, val);
}

// get and operator= are defined for int and float here; another type needs its own pair, or its
// use fails to link.
template <>
int PrefProperty<int>::get() const {
    return PrefsUtil::Instance().getInt(key_, default_);
}

template <>
PrefProperty<int>& PrefProperty<int>::operator=(const int& value) {
    PrefsUtil::Instance().setInt(key_, value);
    return *this;
}

template <>
float PrefProperty<float>::get() const {
    return PrefsUtil::Instance().getFloat(key_, default_);
}

template <>
PrefProperty<float>& PrefProperty<float>::operator=(const float& value) {
    PrefsUtil::Instance().setFloat(key_, value);
    return *this;
}

// No template<> here: the string class is fully specialised, so these are ordinary members.
std::string PrefProperty<std::string>::get() const {
    return PrefsUtil::Instance().getString(key_, default_);
}

PrefProperty<std::string>& PrefProperty<std::string>::operator=(const std::string& value) {
    PrefsUtil::Instance().setString(key_, value);
    return *this;
}

}  // namespace tolvo::sdk
