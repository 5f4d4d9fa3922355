#pragma once
// The sign-in and leaderboard vocabularies of the online subsystem. Values are stored and sent by
// the numbers and names shown.
#include <cstdint>

#include "platform/enum_util.h"

namespace tessera {

// The kind of sign-in, stored as an integer ("PlayFabAuthType"). The game uses Silent and Google.
enum class Authtypes : int32_t {
    None = 0,
    Silent = 1,
    UsernameAndPassword = 2,
    EmailAndPassword = 3,
    RegisterPlayFabAccount = 4,
    Steam = 5,
    Facebook = 6,
    Google = 7,
};
TESSERA_ENUM_NAMES(Authtypes, {Authtypes::None, "None"}, {Authtypes::Silent, "Silent"},
                   {Authtypes::UsernameAndPassword, "UsernameAndPassword"},
                   {Authtypes::EmailAndPassword, "EmailAndPassword"},
                   {Authtypes::RegisterPlayFabAccount, "RegisterPlayFabAccount"}, {Authtypes::Steam, "Steam"},
                   {Authtypes::Facebook, "Facebook"}, {Authtypes::Google, "Google"})

enum class AuthLinktypes : int32_t { None = 0, Facebook = 1, Google = 2 };

enum class PlayFabLoginState : int32_t { NONE = 0, INPROGRESS = 1, LOGGEDIN = 2, FAILED = 3 };
TESSERA_ENUM_NAMES(PlayFabLoginState, {PlayFabLoginState::NONE, "NONE"}, {PlayFabLoginState::INPROGRESS, "INPROGRESS"},
                   {PlayFabLoginState::LOGGEDIN, "LOGGEDIN"}, {PlayFabLoginState::FAILED, "FAILED"})

enum class PlayFabLeaderboard : int32_t { DAILY = 0, WEEKLY = 1, ALL_TIME = 2 };
TESSERA_ENUM_NAMES(PlayFabLeaderboard, {PlayFabLeaderboard::DAILY, "DAILY"}, {PlayFabLeaderboard::WEEKLY, "WEEKLY"},
                   {PlayFabLeaderboard::ALL_TIME, "ALL_TIME"})

}  // namespace tessera
