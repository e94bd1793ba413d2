#pragma once
// Contact, trigger and joint-break messages. A component receives them by
// deriving from PhysicsMessages (next to ScriptBehaviour) and overriding what it
// needs. Messages go to the components of the collider's object and, when it
// is a different object, of its rigid body's object, after the physics step.
// Destroying objects inside a message is safe.
namespace qm {

class Collider;
class Collision;

class PhysicsMessages {
public:
    PhysicsMessages();
    PhysicsMessages(const PhysicsMessages&);
    PhysicsMessages& operator=(const PhysicsMessages&) = default;
    virtual ~PhysicsMessages() = default;
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnCollisionStay(const Collision& collision) { (void)collision; }
    virtual void OnCollisionExit(const Collision& collision) { (void)collision; }
    virtual void OnTriggerEnter(Collider* other) { (void)other; }
    virtual void OnTriggerStay(Collider* other) { (void)other; }
    virtual void OnTriggerExit(Collider* other) { (void)other; }
    // On the joint's object, before the joint is destroyed.
    virtual void OnJointBreak(float breakForce) { (void)breakForce; }
};

}  // namespace qm
