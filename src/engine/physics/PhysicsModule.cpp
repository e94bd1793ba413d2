/*
 * Registers the physics enums, value types, components and joints with the engine, then hooks up
 * the physics system and the loading of project settings.
 */
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Joint.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Module.h"

QM_MODULE(engine_physics) {
    RegisterTypes<QueryTriggerInteraction, SimulationMode, ForceMode, RigidbodyConstraints, RigidbodyInterpolation,
                  CollisionDetectionMode, PhysicMaterialCombine, ConfigurableJointMotion, RotationDriveMode>();
    RegisterTypes<LayerMask, PhysicMaterial, PhysicsMesh, JointDrive, SoftJointLimit, JointLimits, JointSpring, JointMotor>();
    RegisterTypes<Rigidbody, Collider, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, PolygonCollider2D>();
    RegisterTypes<Joint, FixedJoint, HingeJoint, SpringJoint, ConfigurableJoint>();
    // Only subscribes the step, animate and shutdown hooks; the world is built later, on the first
    // PhysicsSystem::Get.
    PhysicsSystem::Install();
    // Registered as a callback, so the file is not read here. When it is applied, Apply calls
    // PhysicsSystem::Get, which creates the world if there is none.
    LoadPhases::Add(RuntimeInitializeLoadType::SubsystemRegistration, &PhysicsSettings::LoadProjectSettings,
                    "PhysicsSettings::LoadProjectSettings");
}
