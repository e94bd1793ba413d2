"""Writes assets/Templates/Level UI.prefab.json, the level scenes' screen-space UI.
Edit the layout here and run it again (python3 tools/levelui/make_level_ui.py)."""
import json, os
ids = iter(range(1, 100000))
def nid(): return next(ids)
INK = [0.17, 0.15, 0.13, 1]; PAPER = [0.96, 0.93, 0.85, 1]; GOLD=[0.98, 0.80, 0.35, 1]
def rt(pos=(0,0), size=(100,100), amin=(0.5,0.5), amax=None, pivot=(0.5,0.5)):
    amax = amax or amin
    return {"type":"RectTransform","fields":{"anchorMin":list(amin),"anchorMax":list(amax),"anchoredPosition":list(pos),"sizeDelta":list(size),"pivot":list(pivot)}}
def obj(name, comps, children=None, active=True, oid=None):
    o = {"name":name,"components":comps}
    if oid: o["id"]=oid
    if children: o["children"]=children
    if not active: o["active"]=False
    return o
def text(s, size=32, color=INK, align="MiddleCenter", style="Normal", cid=None):
    c = {"type":"Text","fields":{"font":{"asset":"Resources/Fonts/Menu"},"text":s,"fontSize":size,"color":color,"alignment":align,"fontStyle":style,"raycastTarget":False}}
    if cid: c["id"]=cid
    return c
def card(color=PAPER, cid=None, raycast=True):
    c={"type":"Image","fields":{"sprite":{"asset":"sprites/level/panel"},"type":"Sliced","color":color,"raycastTarget":raycast}}
    if cid: c["id"]=cid
    return c
def calls(*cs):
    out=[]
    for target, method, arg in cs:
        call={"target":{"ref":target},"methodName":method,"mode":"Void"}
        if isinstance(arg,bool): call["mode"]="Bool"; call["arguments"]={"boolArgument":arg}
        elif isinstance(arg,int): call["mode"]="Int"; call["arguments"]={"intArgument":arg}
        out.append(call)
    return {"persistentCalls":out}
SEL = {"transition":"ColorTint","normalColor":[1,1,1,1],"highlightedColor":[1,0.93,0.7,1],"selectedColor":[0.98,0.80,0.35,1],"pressedColor":[0.85,0.7,0.4,1]}
UI_ID = nid(); CLICK = {"asset":"Resources/Sounds/Banks/MenuClick"}
def button(name, label, y, onclick, w=420, h=72, x=0, oid=None, size=34):
    img = nid(); lbl = nid()
    f = dict(SEL); f["targetGraphic"]={"ref":img}; f["onClick"]=onclick
    return obj(name, [rt((x,y),(w,h)), card(cid=img), {"type":"Button","fields":f},
        {"type":"MenuButtonEffects","fields":{"_menuButtonSound":CLICK,"_labelToUnderline":{"ref":lbl}}}],
        [obj("Label",[rt(size=(w-24,h-8)), text(label,size,cid=lbl)])], oid=oid)
def panel(name, gid, children, size=(700,760), pos=(0,0), cid=None, extra=None):
    comps=[rt(pos,size), card(), {"type":"CanvasGroup","id":gid,"fields":{"alpha":0,"interactable":False,"blocksRaycasts":False}}]
    if extra: comps+=extra
    return obj(name, comps, children)
def label(name, s, pos, size=(600,60), fs=32, color=INK, cid=None, align="MiddleCenter", style="Normal"):
    return obj(name,[rt(pos,size), text(s,fs,color,align,style,cid=cid)])

def slider(name, y, sid, lbl, setter):
    fill=nid(); handle=nid()
    f=dict(SEL); f.update({"fillRect":{"ref":fill},"handleRect":{"ref":handle},"minValue":0,"maxValue":1,"value":1,"targetGraphic":{"ref":handle+100000}})
    return obj(name+" Row",[rt((0,y),(600,60))],[
        label("Label",lbl,(-170,0),(240,60),30,align="MiddleLeft"),
        obj(name,[rt((130,0),(320,28)), {"type":"Image","fields":{"color":[0.17,0.15,0.13,0.35]}}, {"type":"Slider","id":sid,"fields":f},
                  {"type":"SliderIncrementAdjuster","fields":{"_desiredIncrement":0.05}}],[
            obj("Fill Area",[rt(amin=(0,0),amax=(1,1),size=(-16,-8))],[obj("Fill",[{"type":"RectTransform","id":fill,"fields":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]}},{"type":"Image","fields":{"color":[0.55,0.27,0.2,1]}}])]),
            obj("Handle Slide Area",[rt(amin=(0,0),amax=(1,1),size=(-24,0))],[obj("Handle",[{"type":"RectTransform","id":handle,"fields":{"anchorMin":[0,0],"anchorMax":[0,1],"sizeDelta":[30,16]}},card(cid=handle+100000)])])])])
def toggle(name, y, tid, lbl):
    check=nid(); box=nid()
    f=dict(SEL); f.update({"graphic":{"ref":check},"isOn":True,"targetGraphic":{"ref":box}})
    return obj(name+" Row",[rt((0,y),(600,60))],[
        label("Label",lbl,(-170,0),(240,60),30,align="MiddleLeft"),
        obj(name,[rt((0,0),(56,56)), card(cid=box), {"type":"Toggle","id":tid,"fields":f}],[
            obj("Checkmark",[rt(size=(30,30)), {"type":"Image","id":check,"fields":{"color":[0.55,0.27,0.2,1]}}])])])

# ids of panels and first selections
G = {k:nid() for k in ["main","local","remote","how","pause","settings"]}
F = {k:nid() for k in ["main","local","remote","how","pause","settings"]}
guard=nid(); victory=nid(); edge=nid(); cheat=nid(); divider=nid(); join=nid(); start=nid(); restart=nid(); version=nid()
MM=nid(); LP=nid(); PM=nid(); SM=nid()
race=nid(); raceMsg=nid(); dname=nid(); ddesc=nid()
sMaster=nid(); sMusic=nid(); sSfx=nid(); dd=nid(); tFull=nid(); tShake=nid(); ddCap=nid()

main = panel("Main Menu", G["main"], [
    label("Title","Quennemarch",(0,300),(660,100),72),
    label("Subtitle","a funeral for two",(0,235),(660,40),28,[0.17,0.15,0.13,0.7],style="Italic"),
    button("Play","Play",130,calls((MM,"OnStartClicked",None)),oid=F["main"]),
    button("How To Play","How to play",45,calls((MM,"OnHowToPlayClicked",None))),
    button("Settings","Settings",-40,calls((UI_ID,"SetMainMenuVisible",False),(UI_ID,"SetSettingsMenuVisible",True))),
    button("Credits","Credits",-125,calls((MM,"OnCreditsClicked",None))),
    button("Wishlist","Store page",-210,calls((MM,"OnWishlistButtonClicked",None)),w=200,x=-110,size=26),
    button("Community","Community",-210,calls((MM,"OnDiscordButtonClicked",None)),w=200,x=110,size=26),
    button("Quit","Quit",-295,calls((MM,"OnQuitClicked",None))),
], extra=[{"type":"MainMenu","id":MM}])

local = panel("Local Play Menu", G["local"], [
    label("Title","Local play",(0,300),(600,80),56),
    label("Difficulty Caption","Difficulty  < left / right >",(0,205),(600,40),26,[0.17,0.15,0.13,0.7]),
    obj("Difficulty Selector",[rt((0,140),(460,80)), card()],
        [label("Left Arrow","<",(-200,0),(40,70),40), label("Right Arrow",">",(200,0),(40,70),40),
         obj("Name",[rt(size=(360,70)), text("",40,cid=dname),
            {"type":"Button","fields":{"transition":"None","onClick":calls((LP,"CycleDifficultyMode",1))}},
            {"type":"MenuButtonEffects","fields":{"_menuButtonSound":CLICK,"_labelToUnderline":{"ref":dname}}}], oid=F["local"])]),
    label("Description","",(0,75),(600,40),26,cid=ddesc),
    obj("Race Mode Row",[rt((0,-20),(600,60))],[
        label("Label","Race mode (two teams)",(-90,0),(400,60),30,align="MiddleLeft"),
        obj("Race Mode",[rt((200,0),(56,56)), card(), {"type":"Toggle","id":race,"fields":dict(SEL, isOn=False, graphic={"ref":race+50000})}],
            [obj("Checkmark",[rt(size=(30,30)), {"type":"Image","id":race+50000,"fields":{"color":[0.55,0.27,0.2,1]}}])])]),
    obj("Race Mode Disabled",[rt((0,-75),(600,40)), text("Race mode comes with the full game",24,[0.55,0.27,0.2,1],style="Italic")],oid=raceMsg),
    button("Start","Start",-180,calls((LP,"OnStartClicked",None))),
    button("Back","Back",-275,calls((UI_ID,"SetLocalPlayMenuVisible",False),(UI_ID,"SetMainMenuVisible",True))),
], extra=[{"type":"LocalPlayMenu","id":LP,"fields":{"_raceModeCheckbox":{"ref":race},"_raceModeDisabledMessage":{"ref":raceMsg},
    "_difficultyModeName":{"ref":dname},"_difficultyModeDescription":{"ref":ddesc},"_difficultySelectorButtonSound":CLICK}}])

remote = panel("Remote Play Menu", G["remote"], [
    label("Title","Remote play",(0,280),(600,80),56),
    label("Body","Play together over the internet:\nshare your screen and controls with a friend\nthrough your store client's remote play.",(0,80),(640,240),28),
    button("Back","Back",-275,calls((UI_ID,"SetRemotePlayMenuVisible",False),(UI_ID,"SetMainMenuVisible",True)),oid=F["remote"]),
])
how = panel("How To Play Screen", G["how"], [
    label("Title","How to play",(0,300),(600,80),56),
    label("Body","Two pallbearers carry one coffin to the grave.\n\nKeyboard: Space joins the left pallbearer, Enter the right.\nOne keyboard: A/D and W for the left, arrows for the right.\nGamepad: a shoulder joins the left, South the right.\n\nWalk in step, jump together, and keep the\ndeceased inside the coffin.",(0,40),(660,440),26),
    button("Back","Back",-275,calls((UI_ID,"SetHowToPlayScreenVisible",False),(UI_ID,"SetMainMenuVisible",True)),oid=F["how"]),
])
pause = panel("Pause Menu", G["pause"], [
    label("Title","Paused",(0,200),(600,80),60),
    button("Continue","Continue",90,calls((PM,"OnContinueClicked",None)),oid=F["pause"]),
    button("Restart","Restart",5,calls((PM,"OnRestartClicked",None))),
    button("Settings","Settings",-80,calls((UI_ID,"SetSettingsMenuVisible",True))),
    button("Back To Menu","Main menu",-165,calls((PM,"OnBackToMenuClicked",None))),
], size=(600,540), extra=[{"type":"PauseMenu","id":PM}])

settings = panel("Settings Menu", G["settings"], [
    label("Title","Settings",(0,300),(600,80),56),
    slider("Master Volume",200,sMaster,"Master volume","OnMasterVolumeChanged"),
    slider("Music Volume",130,sMusic,"Music","OnMusicVolumeChanged"),
    slider("SFX Volume",60,sSfx,"Effects","OnSFXVolumeChanged"),
    obj("Resolution Row",[rt((0,-10),(600,60))],[
        label("Label","Resolution",(-170,0),(240,60),30,align="MiddleLeft"),
        obj("Resolution",[rt((130,0),(320,56)), card(cid=dd+50000), {"type":"Dropdown","id":dd,"fields":dict(SEL, targetGraphic={"ref":dd+50000}, captionText={"ref":ddCap})}],
            [obj("Caption",[rt(size=(300,50)), text("",28,cid=ddCap)])])]),
    toggle("Fullscreen",-80,tFull,"Full screen"),
    toggle("Camera Shake",-150,tShake,"Camera shake"),
    button("Reset","Reset",-225,calls((SM,"ResetSettings",None)),w=200,x=-110,size=28),
    button("Back","Back",-225,calls((UI_ID,"SetSettingsMenuVisible",False),(UI_ID,"SetMainMenuVisible",True)),w=200,x=110,size=28,oid=F["settings"]),
], extra=[{"type":"SettingsMenu","id":SM,"fields":{"_mainMixer":{"asset":"Resources/Audio/Mixer"},"_masterVolumeSlider":{"ref":sMaster},
    "_musicVolumeSlider":{"ref":sMusic},"_sfxVolumeSlider":{"ref":sSfx},"_resolutionDropdown":{"ref":dd},"_fullscreenCheckbox":{"ref":tFull},"_cameraShakeTextbox":{"ref":tShake}}}])

def prompt(name, oid, s, y):
    return obj(name,[rt((0,y),(900,70),amin=(0.5,0),pivot=(0.5,0)), card([0.96,0.93,0.85,0.92],raycast=False)],
               [obj("Text",[rt(size=(880,60)), text(s,32)])], oid=oid)

fade = obj("Fade Overlay",[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]}},
    {"type":"Image","fields":{"color":[0,0,0,1],"raycastTarget":False}}, {"type":"UIFadeOverlay","fields":{"_fadeSpeed":1.5}}])

root = obj("Level UI",[{"type":"Canvas","fields":{"sortingOrder":10}},
    {"type":"CanvasScaler","fields":{"uiScaleMode":"ScaleWithScreenSize","referenceResolution":[1600,900],"matchWidthOrHeight":0.5}},
    {"type":"GraphicRaycaster"},
    {"type":"UI","id":UI_ID,"fields":{"_guard":{"ref":guard},
      "_mainMenu":{"ref":G["main"]},"_localPlayMenu":{"ref":G["local"]},"_remotePlayMenu":{"ref":G["remote"]},"_howToPlayScreen":{"ref":G["how"]},"_pauseMenu":{"ref":G["pause"]},"_settingsMenu":{"ref":G["settings"]},
      "_mainMenuFirstSelection":{"ref":F["main"]},"_localPlayMenuFirstSelection":{"ref":F["local"]},"_remotePlayMenuFirstSelection":{"ref":F["remote"]},"_howToPlayScreenFirstSelection":{"ref":F["how"]},"_pauseMenuFirstSelection":{"ref":F["pause"]},"_settingsMenuFirstSelection":{"ref":F["settings"]},
      "_victoryBanner":{"ref":victory},"_edgeMarkerContainer":{"ref":edge},"_cheatText":{"ref":cheat},"_splitScreenDivider":{"ref":divider},
      "_menuOpenSound":CLICK,"_menuCloseSound":CLICK,"_joinPrompt":{"ref":join},"_startPrompt":{"ref":start},"_restartPrompt":{"ref":restart},"_versionNumberText":{"ref":version}}}],
  [
    obj("Edge Markers",[{"type":"RectTransform","id":edge,"fields":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]}}]),
    obj("Split Screen Divider",[{"type":"RectTransform","fields":{"anchorMin":[0,0.5],"anchorMax":[1,0.5],"sizeDelta":[0,10]}},{"type":"Image","fields":{"color":INK,"raycastTarget":False}}],oid=divider,active=False),
    obj("Victory Banner",[rt((0,-60),(900,140),amin=(0.5,1),pivot=(0.5,1)), card(raycast=False)],[obj("Text",[rt(size=(880,120)), text("Laid to rest!",64,[0.55,0.27,0.2,1])])],oid=victory,active=False),
    prompt("Join Prompt",join,"Join: Space / Enter, or a gamepad's shoulder / South button",40),
    prompt("Start Prompt",start,"Everyone is here: press jump to start",40),
    prompt("Restart Prompt",restart,"The deceased has fallen: press jump to try again",40),
    obj("Cheat Text",[rt((20,-20),(800,40),amin=(0,1),pivot=(0,1)), text("",26,[1,1,1,1],"MiddleLeft",cid=cheat)]),
    obj("Version",[rt((-16,10),(300,30),amin=(1,0),pivot=(1,0)), text("",20,[0.96,0.93,0.85,0.8],"LowerRight",cid=version)]),
    obj("Guard",[{"type":"RectTransform","fields":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]}},{"type":"Image","fields":{"color":[0.05,0.04,0.05,0.55]}}],oid=guard,active=False),
    main, local, remote, how, pause, settings,
    fade,
  ])
event = obj("Event System",[{"type":"EventSystem"},{"type":"InputSystemUIInputModule"}])
root["children"].append(event)
json.dump({"root":root}, open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../assets/Templates/Level UI.prefab.json"),"w"), indent=1)
