#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace kvartix {

/**
 * A dialog (or any object) made the first time it is used and kept from then on, so that it
 * keeps its values between showings while the start does not pay for building it.
 */
template <typename T> class OnFirstUse
{
public:
    // Held by a shared pointer, whose deleter is bound where the object is made: the owner's
    // header may then use it with `T` only declared.
    explicit OnFirstUse(std::function<std::shared_ptr<T>()> make) : m_make(std::move(make)) {}

    T &get() const
    {
        if (!m_object)
            m_object = m_make();
        return *m_object;
    }
    T &operator*() const { return get(); }
    T *operator->() const { return &get(); }
    /** Whether it has been made yet. */
    bool isMade() const { return m_object != nullptr; }

private:
    std::function<std::shared_ptr<T>()> m_make;
    mutable std::shared_ptr<T> m_object;
};

} // namespace kvartix
