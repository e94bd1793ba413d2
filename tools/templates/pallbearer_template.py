#!/usr/bin/env python3
"""Writes assets/Templates/Pallbearer.prefab.json: the pallbearer rig.

The root stands on the ground; the hips hang HIPS_HEIGHT above the invisible
ground-joint body, which the Pallbearer component moves every physics step.
Run from the repository root after changing a number here.
"""
import json

HIPS_HEIGHT = 0.62          # hips above the ground-joint body
LEG_TOP = -0.16             # leg roots below the hips' centre
LEG_LENGTH = HIPS_HEIGHT + LEG_TOP + 0.02
PALLBEARER_LAYER = 8
import os
GROUND_Y_MOTION = os.environ.get("GYM", "Locked")
HAND_MASS = float(os.environ.get("HM", "1.5"))
HIPS_MASS = float(os.environ.get("HIPM", "4"))
GROUND_SPRING = float(os.environ.get("GS", "600"))
GROUND_DAMPER = float(os.environ.get("GD", "40"))
SMALL_PROP_LAYER = 12

_next = [100]


def nid():
    _next[0] += 1
    return _next[0]


def sprite(name, order, **extra):
    f = {"sprite": {"asset": f"sprites/pallbearer/{name}"}, "sortingOrder": order}
    f.update(extra)
    return {"type": "SpriteRenderer", "id": nid(), "fields": f}


def node(name, pos, components=(), children=(), layer=PALLBEARER_LAYER, rot=None):
    t = {"localPosition": list(pos)}
    if rot is not None:
        t["localEulerAngles"] = [0, 0, rot]
    return {"name": name, "layer": layer, "components": [{"type": "Transform", "fields": t}] + list(components),
            "children": list(children)}


def drive(spring, damper):
    # The maximum force stays at its default, unlimited.
    return {"positionSpring": spring, "positionDamper": damper, "useAcceleration": False}


ids = {k: nid() for k in ["hips_rb", "hips_col", "head_rb", "head_col", "hand_rb", "ground_joint", "hat_joint",
                          "face", "chest_col", "anim", "front_leg", "back_leg", "luarm", "llarm", "ruarm", "rlarm",
                          "lswole", "rswole", "farticles", "bubbles"]}


def leg(name, leg_id, x, order, first_step):
    upper, lower, foot = nid(), nid(), nid()
    return node(name, (x, LEG_TOP, 0), [
        {"type": "PallbearerLeg", "id": leg_id, "fields": {
            "_upperLeg": {"ref": upper}, "_lowerLeg": {"ref": lower}, "_foot": {"ref": foot},
            "_extendedLegLength": LEG_LENGTH, "_takeFirstStep": first_step, "_slidingStepDistance": 0.3,
            "_extraStepDistanceFromSpeedBoost": 0.0, "_stepMoveSpeed": 3.2, "_stepMoveSpeedSpeedBoostFactor": 1.6,
            "_footstepSound": {"asset": "Resources/Sounds/Banks/Footsteps"}}}], [
        {"name": "Upper Leg", "layer": PALLBEARER_LAYER, "components": [{"type": "Transform", "id": upper, "fields": {}},
                                                                          sprite("upper-leg", order)], "children": []},
        {"name": "Lower Leg", "layer": PALLBEARER_LAYER, "components": [{"type": "Transform", "id": lower, "fields": {}},
                                                                          sprite("lower-leg", order)], "children": []},
        {"name": "Foot", "layer": PALLBEARER_LAYER, "components": [{"type": "Transform", "id": foot, "fields": {}},
                                                                     sprite("foot", order + 1)], "children": []},
    ])


def arm(prefix, upper_id, lower_id, pos, order):
    return {"name": prefix + " Upper Arm", "layer": PALLBEARER_LAYER,
            "components": [{"type": "Transform", "id": upper_id, "fields": {"localPosition": list(pos), "localEulerAngles": [0, 0, 35]}},
                           sprite("upper-arm", order),
                           {"type": "PallbearerArm", "fields": {
                               "_lowerArm": {"ref": lower_id}, "_upperArmRotationFactor": 60, "_lowerArmRotationFactor": 90,
                               "_upperArmMaxRotation": 35, "_lowerArmMaxRotation": 55, "_rotationSpeed": 8}}],
            "children": [{"name": prefix + " Lower Arm", "layer": PALLBEARER_LAYER,
                          "components": [{"type": "Transform", "id": lower_id, "fields": {"localPosition": [0, -0.2, 0], "localEulerAngles": [0, 0, 75]}},
                                         sprite("lower-arm", order)], "children": []}]}


faces = []
for i in range(5):
    faces.append({"NormalFace": {"asset": f"sprites/pallbearer/face-normal-{i}"},
                  "StrainingFace": {"asset": f"sprites/pallbearer/face-straining-{i}"},
                  "ChewingFrames": [{"asset": "sprites/pallbearer/face-chewing-0"},
                                    {"asset": "sprites/pallbearer/face-chewing-1"}]})

hat = node("Hat", (0, 0.17, 0), [
    {"type": "Rigidbody", "fields": {"mass": 0.2, "angularDamping": 0.5}},
    {"type": "BoxCollider", "fields": {"size": [0.3, 0.36, 0.3], "center": [0, 0.17, 0]}},
    {"type": "ConfigurableJoint", "id": ids["hat_joint"], "fields": {
        "connectedBody": {"ref": ids["head_rb"]}, "autoConfigureConnectedAnchor": True, "breakForce": 150,
        "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked",
        "angularXMotion": "Locked", "angularYMotion": "Locked", "angularZMotion": "Locked"}},
    {"type": "PallbearerHat"},
    sprite("hat", 6)])

head = node("Head", (0.02, 0.5, 0), [
    {"type": "Rigidbody", "id": ids["head_rb"], "fields": {"mass": 0.8, "angularDamping": 2}},
    {"type": "SphereCollider", "id": ids["head_col"], "fields": {"radius": 0.17}},
    {"type": "ConfigurableJoint", "fields": {
        "connectedBody": {"ref": ids["hips_rb"]}, "autoConfigureConnectedAnchor": True,
        "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked",
        "angularXMotion": "Locked", "angularYMotion": "Locked", "angularZMotion": "Limited",
        "angularZLimit": {"limit": 20}, "angularYZDrive": drive(60, 4)}},
    sprite("head", 4)], [
    {"name": "Face", "layer": PALLBEARER_LAYER, "components": [
        {"type": "Transform", "fields": {"localPosition": [0.03, -0.01, 0]}},
        {"type": "SpriteRenderer", "id": ids["face"], "fields": {"sprite": {"asset": "sprites/pallbearer/face-normal-0"}, "sortingOrder": 5}}],
     "children": []},
    hat])

hand = node("Hand", (0.16, 0.42, 0), [
    {"type": "Rigidbody", "id": ids["hand_rb"], "fields": {"mass": HAND_MASS, "linearDamping": 0.5}},
    {"type": "SphereCollider", "fields": {"radius": 0.06}},
    {"type": "ConfigurableJoint", "fields": {
        "connectedBody": {"ref": ids["hips_rb"]}, "autoConfigureConnectedAnchor": True,
        "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked",
        "angularXMotion": "Locked", "angularYMotion": "Locked", "angularZMotion": "Locked"}}])


def swole(name, sid, x):
    return node(name, (x, 0.42, 0), [
        {"type": "Rigidbody", "id": sid, "fields": {"mass": 0.4, "linearDamping": 0.5}},
        {"type": "SphereCollider", "fields": {"radius": 0.06}},
        {"type": "ConfigurableJoint", "fields": {
            "connectedBody": {"ref": ids["hips_rb"]}, "autoConfigureConnectedAnchor": True,
            "xMotion": "Limited", "yMotion": "Limited", "zMotion": "Locked", "linearLimit": {"limit": 0.3},
            "angularXMotion": "Locked", "angularYMotion": "Locked", "angularZMotion": "Free",
            "xDrive": drive(150, 8), "yDrive": drive(150, 8)}}])


hips = node("Hips", (0, HIPS_HEIGHT, 0), [
    {"type": "Rigidbody", "id": ids["hips_rb"], "fields": {"mass": HIPS_MASS, "angularDamping": 3}},
    {"type": "CapsuleCollider", "id": ids["hips_col"], "fields": {"radius": 0.2, "height": 0.7, "center": [0, 0.12, 0]}},
    {"type": "BoxCollider", "id": ids["chest_col"], "fields": {"size": [0.7, 0.12, 0.3], "center": [0, -0.05, 0]}},
    sprite("body", 3, flipX=False)], [
    {"name": "Body Pivot", "layer": PALLBEARER_LAYER, "components": [{"type": "Transform", "fields": {"localPosition": [0, 0.3, 0]}}], "children": []},
    head, hand, swole("Left Swole Hand", ids["lswole"], -0.2), swole("Right Swole Hand", ids["rswole"], 0.2),
    arm("Left", ids["luarm"], ids["llarm"], (-0.12, 0.32, 0), 2),
    arm("Right", ids["ruarm"], ids["rlarm"], (0.12, 0.32, 0), 7),
    leg("Front Leg", ids["front_leg"], 0.06, 8, True),
    leg("Back Leg", ids["back_leg"], -0.06, 1, False),
    {"name": "Farticles", "layer": PALLBEARER_LAYER, "components": [
        {"type": "Transform", "fields": {"localPosition": [-0.2, -0.1, 0]}},
        {"type": "ParticleSystem", "id": ids["farticles"], "fields": {
            "main": {"duration": 0.6, "loop": False, "playOnAwake": False,
                     "startLifetime": {"min": 0.5, "max": 0.9}, "startSpeed": {"min": 0.3, "max": 0.9},
                     "startSize": {"min": 0.08, "max": 0.18}, "startColor": [0.62, 0.7, 0.35, 0.8],
                     "gravityModifier": -0.05, "maxParticles": 40},
            "emission": {"enabled": True, "rateOverTime": 0,
                         "bursts": [{"time": 0, "count": 12}]}}}], "children": []},
])

ground = node("Ground Joint", (0, 0, 0), [
    {"type": "Rigidbody", "fields": {"mass": 10, "isKinematic": True, "useGravity": False}},
    {"type": "ConfigurableJoint", "id": ids["ground_joint"], "fields": {
        "connectedBody": {"ref": ids["hips_rb"]}, "autoConfigureConnectedAnchor": False,
        "anchor": [0, 0, 0], "connectedAnchor": [0, -HIPS_HEIGHT, 0],
        "xMotion": "Locked", "yMotion": GROUND_Y_MOTION, "zMotion": "Locked",
        "angularXMotion": "Locked", "angularYMotion": "Locked", "angularZMotion": "Locked",
        "yDrive": drive(GROUND_SPRING, GROUND_DAMPER)}},
    {"type": "JointModifier", "fields": {"_joint": {"ref": ids["ground_joint"]}}}])

pallbearer = {"type": "Pallbearer", "fields": {
    "_groundJoint": {"ref": ids["ground_joint"]}, "_hips": {"ref": ids["hips_rb"]}, "_hand": {"ref": ids["hand_rb"]},
    "_head": {"ref": ids["head_rb"]}, "_hipsCollider": {"ref": ids["hips_col"]}, "_headCollider": {"ref": ids["head_col"]},
    "_legs": [{"ref": ids["front_leg"]}, {"ref": ids["back_leg"]}],
    "_jumpSound": {"asset": "Resources/Sounds/Banks/PallbearerJump"},
    "_skiJumpSound": {"asset": "Resources/Sounds/Banks/PallbearerJump"},
    "_landSound": {"asset": "Resources/Sounds/Banks/PallbearerLand"},
    "_skiLandSound": {"asset": "Resources/Sounds/Banks/PallbearerLand"},
    "_skiLoopSounds": [{"asset": "Resources/Sounds/Banks/PallbearerSkiLoop"}, {"asset": "Resources/Sounds/Banks/PallbearerSkiLoop"}],
    "_leftUpperArm": {"ref": ids["luarm"]}, "_leftLowerArm": {"ref": ids["llarm"]},
    "_rightUpperArm": {"ref": ids["ruarm"]}, "_rightLowerArm": {"ref": ids["rlarm"]},
    "_faceSpriteRenderer": {"ref": ids["face"]},
    "_lightEffortSound": {"asset": "Resources/Sounds/Banks/PallbearerEffortLight"},
    "_heavyEffortSound": {"asset": "Resources/Sounds/Banks/PallbearerEffortHeavy"},
    "_tripSound": {"asset": "Resources/Sounds/Banks/PallbearerTrip"},
    "_coffinStressAngle": 22, "_stressTriggerDuration": 0.6, "_stressEffortSoundIntervalRange": {"_min": 1.2, "_max": 2.4},
    "_tripStunDuration": 1.4, "_tripGetUpDuration": 0.6, "_tripHipsForce": [-3, 2, 0], "_tripTwistForce": 2.5,
    "_tripChestFlattenCollider": {"ref": ids["chest_col"]},
    "_leftSwoleHand": {"ref": ids["lswole"]}, "_rightSwoleHand": {"ref": ids["rswole"]},
    "_swolebearerWeakenDelay": 2.0, "_swolebearerWeakenSpeed": 120, "_minimumSwolebearerWeakenMultiplier": 0.15,
    "_faceDatas": faces, "_hatJoint": {"ref": ids["hat_joint"]},
    "_eatHotdogSound": {"asset": "Resources/Sounds/Banks/PallbearerChew"}, "_fartDistance": 3,
    "_farticles": {"ref": ids["farticles"]}, "_fartSound": {"asset": "Resources/Sounds/Banks/PallbearerFart"}}}

root = node("Pallbearer", (0, 0, 0), [pallbearer], [ground, hips])
root["components"] = root["components"][1:]  # the root keeps its spawn position

with open("assets/Templates/Pallbearer.prefab.json", "w") as f:
    json.dump({"root": root}, f, indent=1)
    f.write("\n")
