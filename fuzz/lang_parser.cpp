// Any bytes as a language file: parsing must not crash, and what it yields must follow the format.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Log.h"
#include "data/LanguageUtil.h"

namespace {

void Check(bool ok) {
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogSink(nullptr); // a log line per damaged input would drown the fuzzer's own output
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string content = input;
    LanguageUtil::Table table;
    LanguageUtil::processLangFile(content, table);
    for (const auto& [id, text] : table) {
        Check(id.find('\n') == std::string::npos && id.find('=') == std::string::npos);
        Check(id.empty() || id[0] != '#');
        Check(!text.empty());
        Check(text.find("\\n") == std::string::npos); // every escape was turned into a line break
    }

    // The look-up over the same content in all three languages.
    LanguageUtil lang([&](const std::string&) { return input; });
    for (GameLangType l : {lang_cn, lang_en, lang_hk}) {
        lang.setLanguage(l);
        for (const auto& [id, text] : table)
            Check(lang.getLocalizedString(id) == text);
        (void)lang.getLocalizedString("LS_001");
    }
    return 0;
}
