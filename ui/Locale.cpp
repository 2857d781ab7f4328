#include "ui/Locale.h"

#include <clocale>
#include <cstdlib>
#include <vector>

#if !defined(_WIN32)
#include <langinfo.h>
#include <strings.h>
#endif

namespace {

std::string CharacterTypeName() {
    const char* name = std::setlocale(LC_CTYPE, nullptr);
    return name != nullptr ? name : "C";
}

#if !defined(_WIN32)
bool CharacterTypeIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr &&
           (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
}

// The categories that LC_ALL stands for, besides the character type.
constexpr const char* OtherCategories[] = {
    "LC_COLLATE", "LC_MESSAGES", "LC_MONETARY",  "LC_NUMERIC",     "LC_TIME",           "LC_PAPER",
    "LC_NAME",    "LC_ADDRESS",  "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION",
};
#endif

} // namespace

std::string UseUtf8CharacterType() {
#if defined(_WIN32)
    return CharacterTypeName();
#else
    // Fails, leaving the C locale, when one of the environment's names does not exist.
    const bool environmentApplies = std::setlocale(LC_ALL, "") != nullptr;
    if (CharacterTypeIsUtf8()) {
        return CharacterTypeName();
    }
    const std::string name = CharacterTypeName();
    const std::string language = name.substr(0, name.find_first_of(".@"));
    std::vector<std::string> candidates;
    if (language != "C" && language != "POSIX") {
        candidates.push_back(language + ".UTF-8");
    }
    candidates.insert(candidates.end(), {"C.UTF-8", "C.utf8"});
    for (const std::string& candidate : candidates) {
        if (std::setlocale(LC_CTYPE, candidate.c_str()) == nullptr) {
            continue;
        }
        if (!CharacterTypeIsUtf8()) {
            continue;
        }
        // The application sets the locale from the environment again: where that succeeds
        // the environment must name the new character type. Where it fails it changes
        // nothing, and the category set here stays.
        if (environmentApplies) {
            if (const char* all = std::getenv("LC_ALL"); all != nullptr && *all != '\0') {
                const std::string every = all;
                for (const char* category : OtherCategories) {
                    setenv(category, every.c_str(), 1);
                }
                unsetenv("LC_ALL");
            }
            setenv("LC_CTYPE", candidate.c_str(), 1);
        }
        return CharacterTypeName();
    }
    std::setlocale(LC_CTYPE, name.c_str());
    return name;
#endif
}
