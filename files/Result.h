#pragma once
// What a step that makes a value came to: the value, or what says why not
// (by default a FileOutcome with the kind of problem and the reason). Used
// where a function would otherwise fill an out-parameter and return only
// whether it could.

#include "files/FileOutcome.h"

#include <optional>
#include <utility>
#include <variant>

namespace korvelin {

template <typename T = std::monostate, typename WhyNot = FileOutcome>
class Result {
public:
    Result() : m_value(T{}) {}
    Result(T value) : m_value(std::move(value)) {}
    Result(WhyNot whyNot) : m_whyNot(std::move(whyNot)) {}

    // Whether there is a value.
    explicit operator bool() const { return m_value.has_value(); }
    T& operator*() { return *m_value; }
    const T& operator*() const { return *m_value; }
    T* operator->() { return &*m_value; }
    const T* operator->() const { return &*m_value; }
    // When there is no value: why not.
    const WhyNot& whyNot() const { return m_whyNot; }

private:
    std::optional<T> m_value;
    WhyNot m_whyNot;
};

} // namespace korvelin
