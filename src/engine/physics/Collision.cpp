/*
 * Gives bounds-checked access to single contacts and copies the whole list over whatever the
 * caller's vector held before.
 */
#include "engine/physics/Collision.h"

#include "engine/base/Exceptions.h"

namespace qm {

const ContactPoint& Collision::GetContact(int index) const {
    if (index < 0 || index >= contactCount()) throw IndexOutOfRangeException();
    return contacts[static_cast<size_t>(index)];
}

int Collision::GetContacts(std::vector<ContactPoint>& out) const {
    out = contacts;
    return contactCount();
}

}  // namespace qm
