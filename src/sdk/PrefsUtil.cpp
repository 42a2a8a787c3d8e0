#include "sdk/PrefsUtil.h"

#include "platform/storage/PrefStore.h"

namespace tolvo::sdk {

PrefsUtil& PrefsUtil::Instance() {
    static PrefsUtil instance;
    return instance;
}

int PrefsUtil::getInt(const std::string& key, int valdef) const {
    return eng::PrefStore::Current().GetInt(key, valdef);
}

void PrefsUtil::setInt(const std::string& key, int val) {
    eng::PrefStore::Current().SetInt(key, val);
}

std::string PrefsUtil::getString(const std::string& key, const std::string& valdef) const {
    return eng::PrefStore::Current().GetString(key, valdef);
}

void PrefsUtil::setString(const std::string& key, const std::string& val) {
    eng::PrefStore::Current().SetString(key, val);
}

float PrefsUtil::getFloat(const std::string& key, float valdef) const {
    return eng::PrefStore::Current().GetFloat(key, valdef);
}

void PrefsUtil::setFloat(const std::string& key, float val) {
    eng::PrefStore::Current().SetFloat(key, val);
}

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

std::string PrefProperty<std::string>::get() const {
    return PrefsUtil::Instance().getString(key_, default_);
}

PrefProperty<std::string>& PrefProperty<std::string>::operator=(const std::string& value) {
    PrefsUtil::Instance().setString(key_, value);
    return *this;
}

}  // namespace tolvo::sdk
