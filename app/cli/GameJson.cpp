/*
 * Builds the game and limits fields of the `show` and `doctor` JSON as text, to be placed after a
 * comma; an empty game name becomes null.
 */
#include "GameJson.h"

#include "CliSupport.h"

namespace korvelin::cli {

std::string gameJsonFields(GameKind game, const GameListLimits& limits)
{
    const std::string_view name = gameKindName(game);
    // Only the name goes through jsonString; the four counts go in unquoted via std::to_string and
    // the flag as a bare true or false.
    return "\"game\": " + (name.empty() ? std::string("null") : jsonString(name))
        + ", \"limits\": {\"game_arenas\": " + std::to_string(limits.gameArenas)
        + ", \"menu_arenas\": " + std::to_string(limits.menuArenas)
        + ", \"game_bots\": " + std::to_string(limits.gameBots)
        + ", \"menu_bots\": " + std::to_string(limits.menuBots)
        + ", \"strictest\": " + (limits.strictest ? "true" : "false") + "}";
}

} // namespace korvelin::cli
