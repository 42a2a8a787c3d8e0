// A language file ("Langs/<code>"), loaded over the shipped default one, and
// its strings read back in every casing.

#include <filesystem>

#include "fuzz/FuzzSupport.h"
#include "platform/core/Json.h"
#include "sdk/lang/MutilLanguage.h"

using tolvo::sdk::MutilLanguage;
using tolvo::sdk::StateCapText;

namespace {
// The lambda runs on the first call alone, so the folder is built once and later inputs reuse it.
// copy_file without options fails on an existing target, so the copy must not be repeated for each
// input.
const std::filesystem::path& Assets() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path d = fuzz::ScratchDir("language");
        std::filesystem::create_directories(d / "Langs");
        std::filesystem::copy_file(
            std::filesystem::path(SIEGERUN_SOURCE_ASSETS) / "Langs" / "default.json",
            d / "Langs" / "default.json");
        return d;
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietEngine(Assets().string());
    // Must be written before setLang, and the name fz must match the one given there. Each input
    // overwrites the file of the one before.
    fuzz::WriteFile(Assets() / "Langs" / "fz.json", fuzz::Text(data, size));
    MutilLanguage& lang = MutilLanguage::Instance();
    lang.setLang("fz");
    int n = 0;
    for (const auto& [key, value] : lang.dicStringCurr) {
        for (StateCapText cap :
             {StateCapText::None, StateCapText::FirstCap, StateCapText::FirstCapOnly,
              StateCapText::AllCap, StateCapText::AllLow}) {
            lang.getStringWithKey(key, cap, value);
        }
        // Stops after 64 keys, at most 320 lookups in five casings, so a file with thousands of
        // strings stays quick to run.
        if (++n == 64) {
            break;
        }
    }
    return 0;
}
