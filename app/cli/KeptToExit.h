#pragma once
// What a command leaves for the exit to free. The reading of a folder of
// thousands of packs is hundreds of thousands of small blocks: freeing them
// one by one takes longer than the exit takes to give the memory back at
// once. They stay reachable, so that leak checkers see no leak.

#include <memory>
#include <utility>
#include <vector>

namespace korvelin::cli {

// `value`, kept until the program ends.
template <typename T>
T& keepToExit(T value)
{
    static auto* const kept = new std::vector<std::shared_ptr<void>>();
    auto held = std::make_shared<T>(std::move(value));
    kept->push_back(held);
    return *held;
}

} // namespace korvelin::cli
