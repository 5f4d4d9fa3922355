// The notice that progress cannot be saved speaks the player's language, the store's reason
// included; a reason it has no words for is shown as the store gave it.
#include <gtest/gtest.h>

#include "config/localization_service.h"
#include "platform/storage/prefs.h"
#include "platform/storage/store.h"
#include "shell/save_problem_notice.h"

namespace tessera {
namespace {

TEST(SaveProblemNoticeTest, TheReasonIsToldInTheCurrentLanguage) {
    struct Case {
        const char* language;
        std::string reason;
        const char* text;
    };
    const Case cases[] = {
        {"English", Storage::kDiskFull, "Progress cannot be saved right now: the disk is full.\nThe game keeps trying."},
        {"German", Storage::kReadOnly,
         "Der Fortschritt kann gerade nicht gespeichert werden: die Spielstanddatei ist schreibgeschützt.\nDas Spiel versucht es weiter."},
        {"Japanese", Storage::kInUse, "現在、進行状況を保存できません：セーブファイルが使用中です。\nゲームは保存を試み続けます。"},
        {"Russian", "storage error: disk I/O error", "Сейчас не удаётся сохранить прогресс: storage error: disk I/O error.\nИгра продолжает попытки."},
    };
    for (const Case& c : cases) {
        LocalizationService::Instance().SetLocalization(c.language);
        EXPECT_EQ(SaveProblemNotice::TextFor(c.reason), c.text) << c.language;
    }
    LocalizationService::Instance().SetLocalization("English");
    Prefs::DeleteAll();
}

}  // namespace
}  // namespace tessera
