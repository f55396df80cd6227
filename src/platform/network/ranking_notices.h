#pragma once
// What the shared ranking's client tells the player, in both languages: the on-screen log shows
// the player's language (the Japanese marked for the catalogue, its English in po/en.po), the
// error line the English, as every line there is. `%s` stands for the notice's detail.

#include "platform/platform.h"

#include <string>

namespace platform::network {

struct RankingNotice {
    const char* english;
    const char* japanese;
};

namespace notice {
inline constexpr RankingNotice kNoSeed{
    "Shared ranking: no seed from the server at hand; this game is not sent",
    platform::marked("共有ランキング: サーバーの種が届いていないので、このゲームは送られません")};
inline constexpr RankingNotice kNoJournal{
    "Shared ranking: this session has no journal; the game is not sent",
    platform::marked("共有ランキング: このセッションには記録がないので、ゲームは送られません")};
inline constexpr RankingNotice kNameUnreadable{
    "Shared ranking: the name cannot be read as text; the game is not sent",
    platform::marked("共有ランキング: 名前を文字として読めないので、ゲームは送られません")};
inline constexpr RankingNotice kOutboxRefused{
    "Shared ranking: the game cannot wait in the outbox (%s); it is sent from memory only",
    platform::marked("共有ランキング: ゲームを送信待ちに置けません（%s）。メモリからだけ送ります")};
inline constexpr RankingNotice kServerBusy{
    "Shared ranking: the server cannot take the game now (%s); it waits in the outbox",
    platform::marked("共有ランキング: サーバーが今はゲームを受け取れません（%s）。送信待ちに置きます")};
inline constexpr RankingNotice kServerRefused{"Shared ranking: the server refused the game: %s",
                                              platform::marked("共有ランキング: サーバーがゲームを断りました: %s")};
inline constexpr RankingNotice kNoVerdictYet{
    "Shared ranking: no verdict yet; the game is on the server as %s",
    platform::marked("共有ランキング: まだ判定がありません。ゲームはサーバーに %s として置かれています")};
inline constexpr RankingNotice kVerdictUnreadable{"Shared ranking: the verdict cannot be read: %s",
                                                  platform::marked("共有ランキング: 判定を読めません: %s")};
inline constexpr RankingNotice kBadServer{
    "Shared ranking: ranking_server in settings.ini is not an http:// or https:// address; nothing is sent",
    platform::marked(
        "共有ランキング: settings.ini の ranking_server が http:// か https:// のアドレスではないので、何も送りません")};
inline constexpr RankingNotice kNoPlayerKey{
    "Shared ranking: no player key (%s); games go without one and cannot keep their name",
    platform::marked("共有ランキング: プレイヤーの鍵がありません（%s）。ゲームは鍵なしで送られ、名前を持てません")};
}  // namespace notice

// The notices above, for the test that holds them against the catalogue.
inline constexpr const RankingNotice* kRankingNotices[] = {
    &notice::kNoSeed,     &notice::kNoJournal,     &notice::kNameUnreadable, &notice::kOutboxRefused,
    &notice::kServerBusy, &notice::kServerRefused, &notice::kNoVerdictYet,   &notice::kVerdictUnreadable,
    &notice::kBadServer,  &notice::kNoPlayerKey};

// One notice with its detail; without a notice, a verdict's line for the error line (the panel
// shows the verdict on the screen).
struct RankingLine {
    const RankingNotice* notice;
    std::string detail;
    std::string english() const;
    std::string shown() const;  // in the player's language
};

}  // namespace platform::network
