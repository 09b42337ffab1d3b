# Adds the wash and repair steps to the level prefabs of cars 1, 3 and 4 (each keeps its own steps,
# and its decoration steps stay last).
#
#   python3 make_wash_levels.py SRC DST [--taps-through-fade]
#
# SRC is a content root (a built one has the fonts); DST gets a copy of it with the levels
# extended, or, when DST is SRC, the level files are rewritten in place.
#   car 1: foam (25 bubbles) and rinse first, polishing last;
#   car 3: refuelling, two flat tyres, three wires in the engine view, five branches;
#   car 4: foam and rinse, two leaf piles, scraping (two patches), the side brush, polishing.
# --taps-through-fade lets presses through the engine-view fade image, for autoplay runs made
# before the autoplayer waits for that fade.
import json, shutil, os, sys
SRC, DST = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
TAPS_THROUGH_FADE = '--taps-through-fade' in sys.argv[3:]
if DST != SRC:
    if os.path.exists(DST): shutil.rmtree(DST)
    shutil.copytree(SRC, DST)

def sr(sprite, layer='Car', order=8, **kw):
    f = {'sprite': sprite, 'sortingLayerName': layer, 'sortingOrder': order}; f.update(kw)
    return {'type': 'SpriteRenderer', 'fields': f}
def box(w, h, trigger=True): return {'type': 'BoxCollider2D', 'fields': {'size': [w, h], 'isTrigger': trigger}}
def circle(r): return {'type': 'CircleCollider2D', 'fields': {'radius': r, 'isTrigger': True}}
def ps(**kw):
    f = {'playOnAwake': False, 'sortingLayerName': 'Effects', 'simulationSpace': 'World'}; f.update(kw)
    return {'type': 'ParticleSystem', 'fields': f}
def ev(target, method): return [{'target': target, 'method': method}]
def hint(): return {'name': 'Hint', 'active': False, 'components': [sr('art/fx/hint_ring.svg', order=12)]}
def audio(clip, loop=True, awake=False): return {'type': 'AudioSource', 'fields': {'clip': clip, 'loop': loop, 'playOnAwake': awake}}

def holder(L, name, icon, caption, index):
    return {'prefab': 'ui/tool_holder', 'name': name, 'children': [
        {'prefab': 'ui/choice_button', 'name': 'Tool', 'position': [0, -8], 'overrides': {
            'Icon#Image.sprite': icon, '#Button.onClick': [{'target': L + '#LevelManager', 'method': 'SelectTool', 'arg': index}]}},
        {'name': 'Caption', 'position': [0, 150], 'components': [
            {'type': 'RectTransform', 'fields': {'sizeDelta': [640, 70]}},
            {'type': 'Text', 'fields': {'text': caption, 'font': 'Title', 'fontSize': 46, 'color': '#FFFFFF', 'outline': 4, 'outlineColor': '#2B2A4C'}}]}]}

def drag_tool(name, sprite, size, sensor, sensor_at=(0, 0), drag=0.3, extra_fields=None, extra_components=None, sensor_components=(), children=()):
    f = {'DragSpeed': drag, 'Detector': 'Sensor'}
    if extra_fields: f.update(extra_fields)
    comps = [sr(sprite, 'Tools', 0), box(size[0], size[1], False), {'type': 'BasicDrag', 'fields': f}] + list(extra_components or [])
    return {'name': name, 'active': False, 'position': [10, -2.88, 0], 'components': comps, 'children': [
        {'name': 'Sensor', 'active': False, 'position': list(sensor_at), 'components': [sensor] + list(sensor_components)}] + list(children)}

def level(n, steps, tools, car_children, extra_root, lm_fields, after=()):
    """Puts `steps` before the level's own steps and `after` behind them (decorations stay last).
    Existing tool buttons are renumbered to their steps' new places."""
    path = f'{DST}/prefabs/levels/level{n}.json'
    d = json.load(open(path))
    o = d['object']
    L = '/' + o['name']
    lm = o['components'][0]['fields']
    own = [s for s in lm['AllTools'] if s.get('Tool')]
    deco = [s for s in lm['AllTools'] if not s.get('Tool')]
    for s, h in list(steps) + list(after): s['ToolButtonHolder'] = 'UI/Holders/' + h[0]
    lm['AllTools'] = [s for s, _ in steps] + own + [s for s, _ in after] + deco
    for k, v in lm_fields.items():
        if k == 'BDTools' and 'BDTools' in lm:
            lm[k] = [a if a is not None else b for a, b in zip(v, lm[k] + [None] * 5)]
        else:
            lm[k] = v
    car = next(c for c in o['children'] if c.get('prefab', '').startswith('cars/'))
    car.setdefault('children', []).extend(car_children)
    ui = next(c for c in o['children'] if c.get('name') == 'UI')
    holders = ui['children'][0]['children']
    def renumber(node):
        for ev_ in node.get('overrides', {}).get('#Button.onClick', []):
            if ev_.get('method') == 'SelectTool': ev_['arg'] += len(steps)
        for ch in node.get('children', []): renumber(ch)
    for h in holders: renumber(h)
    for i, (_, h) in enumerate(steps):
        holders.insert(1 + i, holder(L, h[0], h[1], h[2], i))
    for i, (_, h) in enumerate(after):
        holders.insert(1 + len(steps) + len(own) + i, holder(L, h[0], h[1], h[2], len(steps) + len(own) + i))
    o['children'][o['children'].index(ui):o['children'].index(ui)] = tools + extra_root
    json.dump(d, open(path, 'w'), indent=1)
    return L

# ---------------------------------------------------------------- car 3: repairs
L = '/Level3'
tyre_slots = []
for nm, x in (('TyreRear', -1.4), ('TyreFront', 1.4)):
    tyre_slots.append({'name': nm, 'tag': 'Tyre', 'position': [x, -0.86], 'components': [circle(0.55),
        {'type': 'TirePumpController', 'fields': {'TyreFixed': 'Inflated', 'TyreFlat': 'Flat', 'BD': L + '/Pump',
            'indicator': 'Hint', 'anim': 'Pumping', 'OnComplete': ev(L + '#LevelManager', 'FlatTyreFixed')}}],
        'children': [
            {'name': 'Inflated', 'active': False, 'components': [sr('art/cars/car3_wheel.svg', order=22)]},
            {'name': 'Flat', 'components': [sr('art/wheels/tyre_flat.svg', order=23)]}, hint(),
            {'name': 'Pumping', 'active': False, 'position': [0, 1.3], 'components': [sr('art/items/pressure_gauge.svg', 'Effects', 2), audio('pump', True, True)]}]})
branches = []
for i, (x, y, r) in enumerate([(-2.0, 0.9, 12), (-0.9, 1.25, -8), (0.2, 1.3, 5), (1.2, 1.1, -14), (2.1, 0.6, 20)]):
    branches.append({'name': f'Branch_{i+1}', 'tag': 'Branch', 'position': [x, y], 'rotation': r, 'components': [box(1.2, 0.5),
        {'type': 'BranchesController', 'fields': {'Branch': 'Sprite', 'Indicator': 'Hint'}}],
        'children': [{'name': 'Sprite', 'components': [sr(f'art/items/branch_{i%3+1}.svg', order=11)]}, hint()]})
filler = {'name': 'FuelFiller', 'tag': 'Fuel', 'position': [-2.1, 0.15], 'components': [circle(0.35),
    {'type': 'FuelController', 'fields': {'BD': L + '/Nozzle', 'indicator': 'Hint', 'anim': 'Refuelling',
        'DisableOnCollision': ['Cap'], 'placeClip': 'fuel_place', 'fuelClip': 'fuel', 'OnComplete': ev(L + '#LevelManager', 'ToolDone')}}],
    'children': [{'name': 'Open', 'components': [sr('art/items/fuel_filler_open.svg', order=9)]},
                 {'name': 'Cap', 'components': [sr('art/items/fuel_cap.svg', order=10)]}, hint(),
                 {'name': 'Refuelling', 'active': False, 'children': [
                     {'name': 'NozzleIn', 'position': [-0.55, 0.2], 'components': [sr('art/items/fuel_nozzle_in.svg', order=12)]},
                     {'name': 'Gauge', 'position': [0.2, 1.4], 'components': [sr('art/items/fuel_gauge_1.svg', 'Effects', 2),
                        {'type': 'SpriteChanger', 'fields': {'SR': '#SpriteRenderer', 'delay': 1.2, 'category': 0,
                            'allSprites1': ['art/items/fuel_gauge_1.svg', 'art/items/fuel_gauge_2.svg', 'art/items/fuel_gauge_3.svg']}}]}]}]}
nozzle = drag_tool('Nozzle', 'art/tools/fuel_nozzle.svg', (1.6, 1.1), circle(0.25), (-0.8, 0.1),
                   sensor_components=[{'type': 'FuelDetection', 'fields': {'BD': '..'}}])
pump = drag_tool('Pump', 'art/tools/tyre_pump.svg', (1.3, 1.9), circle(0.3), (0, -0.7),
                 sensor_components=[{'type': 'TirePumpDetection', 'fields': {'BD': '..'}}])
cutter = drag_tool('Cutter', 'art/tools/cutter_red_open.svg', (1.6, 1.1), circle(0.3), (0.6, 0.1),
                   extra_components=[{'type': 'ScissorAnimator', 'fields': {'BD': '#BasicDrag', 'SR': '#SpriteRenderer',
                       'sprites1': ['art/tools/cutter_red_open.svg', 'art/tools/cutter_red_closed.svg'],
                       'sprites2': ['art/tools/cutter_green_open.svg', 'art/tools/cutter_green_closed.svg'],
                       'sprites3': ['art/tools/cutter_blue_open.svg', 'art/tools/cutter_blue_closed.svg']}}],
                   sensor_components=[{'type': 'BranchDetection', 'fields': {'BD': '..', 'audioClip': 'snip',
                       'OnComplete': ev(L + '#LevelManager', 'ToolDone')}}])
def wire(colour, end_at, socket_at, nxt, last):
    w = {'BD_This': '#BasicDrag', 'EnableObjs': [f'../Joined_{colour}', f'../Spark_{colour}'] + ([f'../Socket_{nxt}'] if nxt else []),
         'DisableObjs': [f'../Loose_{colour}', f'../Socket_{colour}', '.']}
    if nxt: w['BD_Other'] = f'../WireEnd_{nxt}#BasicDrag'
    if last: w['levelManager'] = L + '#LevelManager'
    first = colour == 'Red'
    return [
        {'name': f'Loose_{colour}', 'components': [sr(f'art/engine/wire_loose_{colour.lower()}.svg', 'Car', 5)]},
        {'name': f'Joined_{colour}', 'active': False, 'components': [sr(f'art/engine/wire_joined_{colour.lower()}.svg', 'Car', 5)]},
        {'name': f'Spark_{colour}', 'active': False, 'position': [socket_at[0], socket_at[1] - 0.4], 'components': [audio('wire_spark', False, True),
            ps(sprite='art/fx/sparkle.svg', playOnAwake=True, loop=False, duration=0.4, burstCount=14, emissionRate=0, startSpeed=2.5, startLifetime=0.5, startSize=0.25, endSizeScale=0.2)]},
        {'name': f'Socket_{colour}', 'tag': 'WireEnd', 'active': first, 'position': [socket_at[0], socket_at[1] - 0.4],
         'components': [sr(f'art/engine/socket_{colour.lower()}.svg', 'Car', 6), box(0.45, 0.45)]},
        {'name': f'WireEnd_{colour}', 'position': [end_at[0], end_at[1] - 0.4], 'components': [
            sr(f'art/engine/wire_end_{colour.lower()}.svg', 'Tools', 0), box(0.7, 1.0, False),
            {'type': 'BasicDrag', 'fields': {'DragSpeed': 0.35, 'is_dragable': first, 'is_allowed_to_return': first}},
            {'type': 'WireDetection', 'fields': w}]}]
engine = {'name': 'Engine', 'active': False, 'position': [0, 0.4], 'children': [
    {'name': 'Bay', 'components': [sr('art/engine/car3_bay.svg', 'Car', 1)]},
    {'name': 'Block', 'position': [0, 0.3], 'components': [sr('art/engine/engine_block.svg', 'Car', 2)]},
    {'name': 'Battery', 'position': [2.1, -0.9], 'components': [sr('art/engine/battery.svg', 'Car', 2)]},
    {'name': 'Wires', 'active': False, 'children':
        wire('Red', (-1.7, -1.2), (0.9, 0.78), 'Yellow', False) + wire('Yellow', (1.7, -1.3), (0.0, 0.94), 'Blue', False) +
        wire('Blue', (-0.4, -1.6), (-0.9, 0.78), None, True)}]}
steps3 = [
    ({'Tool': 'Nozzle', 'Indicator': 'Car/FuelFiller/Hint'}, ('FuelHolder', 'art/ui/icon_fuel_nozzle.svg', 'Fill her up!')),
    ({'Tool': 'Pump'}, ('PumpHolder', 'art/ui/icon_tyre_pump.svg', 'Pump the flat tyres!')),
    ({'Tool': 'Engine/Wires', 'isEngineStep': True, 'overrideToolTarget': True, 'targetPOS': [0, 0, 0]}, ('WireHolder', 'art/ui/icon_wire.svg', 'Fix the wires!')),
    ({'Tool': 'Cutter'}, ('CutterHolder', 'art/ui/icon_cutter.svg', 'Cut the branches!')),
]
level(3, steps3, [nozzle, pump, cutter], [filler] + tyre_slots + branches, [engine],
      {'totalFlatTyres': 2, 'BDTools': [None, None, None, None, 'Pump'], 'EngineObjs': ['Engine']})

# ---------------------------------------------------------------- foam, rinse and polish (any car)
def foam_rinse(L, sponge_name='Sponge', hint_name='SpongeHint'):
    """Car children, tools and the two steps of foaming 25 bubbles on and rinsing them off."""
    bubbles = []
    for i in range(25):
        row, col = divmod(i, 5)
        x = -2.2 + 1.0 * col + (0.25 if row % 2 else 0)
        y = 1.05 - 0.38 * row
        bubbles.append({'name': f'Bubble_{i+1}', 'tag': 'Bubble', 'position': [round(x, 2), round(y, 2)], 'components': [circle(0.28),
            {'type': 'BubbleController', 'fields': {'Bubble': 'Foam'}}],
            'children': [{'name': 'Foam', 'scale': 0.15, 'components': [sr(f'art/fx/foam_bubble_{i%3+1}.svg', order=14)]}]})
    suds = ps(sprite='art/fx/foam_puff.svg', loop=True, burstCount=5, emissionRate=16, startSpeed=1.2, startLifetime=0.7, startSize=0.35,
              randomness=0.4, gravityModifier=-0.03, endSizeScale=1.7)
    sponge = drag_tool(sponge_name, 'art/tools/sponge.svg', (1.5, 1.1), circle(0.45), drag=0.3, extra_components=[audio('scrub')],
        extra_fields={'audioSource': '#AudioSource'},
        sensor_components=[{'type': 'SpongeDetection', 'fields': {'BD': '..', 'particle': '../Suds', 'Indicator': f'{L}/{hint_name}',
            'OnComplete': ev(L + '#LevelManager', 'ToolDone')}}, {'type': 'ShakeObjOnCollide'}],
        children=[{'name': 'Suds', 'components': [suds]}])
    gun = drag_tool('WaterGun', 'art/tools/water_gun.svg', (2.0, 1.3), circle(0.4), (-1.0, 0.35), drag=0.3, extra_components=[audio('water_spray')],
        extra_fields={'audioSource': '#AudioSource'},
        sensor_components=[{'type': 'WaterPumpDetector', 'fields': {'BD': '..', 'Water': '../Jet', 'particleOnDone': '../Splash',
            'OnComplete': ev(L + '#LevelManager', 'ToolDone')}}, {'type': 'ShakeObjOnCollide'}],
        children=[{'name': 'Jet', 'active': False, 'position': [-0.7, 0.25], 'components': [sr('art/tools/water_jet.svg', 'Tools', -1),
                      ps(sprite='art/fx/water_drop.svg', playOnAwake=True, loop=True, emissionRate=45, startSpeed=3.5, startLifetime=0.6,
                         startSize=0.16, angle=200, spread=25, gravityModifier=0.5, randomness=0.4, endSizeScale=0.6)]},
                  {'name': 'Splash', 'components': [ps(sprite='art/fx/sparkle.svg', loop=False, duration=0.5, burstCount=30, emissionRate=0,
                      startSpeed=3, startLifetime=0.8, startSize=0.3, endSizeScale=0.2)]}])
    steps = [({'Tool': sponge_name, 'Indicator': hint_name}, (sponge_name + 'Holder', 'art/ui/icon_sponge.svg', 'Foam it up!')),
             ({'Tool': 'WaterGun'}, ('GunHolder', 'art/ui/icon_water_gun.svg', 'Rinse the foam!'))]
    return bubbles, [sponge, {'name': hint_name, 'active': False}, gun], steps

def polishing(L, shine_sprite):
    shine = {'name': 'Shine', 'tag': 'SpriteFade', 'components': [sr(shine_sprite, order=13), box(5.2, 2.0),
        {'type': 'SpriteFader', 'fields': {'BD': L + '/PolishStep/Polisher', 'fadeType': 'In', 'spriteRenderer': '.', 'fadeSpeed': 0.3,
            'Indicator': 'Hint', 'OnComplete': [{'target': L + '/PolishStep#LusterController', 'method': 'Done'},
                                                {'target': L + '#LevelManager', 'method': 'ToolDone'}]}}], 'children': [hint()]}
    polish = {'name': 'PolishStep', 'active': False, 'components': [
        {'type': 'LusterController', 'fields': {'TOOL': 'Polisher', 'TargetToolPOS': 'Work', 'MultiProgressObj': 'ShineBar', 'particleOnDone': 'Sparkle'}}],
        'children': [
            {'name': 'Polisher', 'active': False, 'position': [10, -2.88, 0], 'components': [sr('art/tools/polisher.svg', 'Tools', 0), box(1.5, 1.5, False),
                {'type': 'BasicDrag', 'fields': {'DragSpeed': 0.3, 'Detector': 'Sensor', 'audioSource': '#AudioSource'}}, audio('polish')],
             'children': [{'name': 'Sensor', 'active': False, 'components': [circle(0.5),
                 {'type': 'SpriteFaderDetection', 'fields': {'BD': '..', 'particle': '../Glints'}}]},
                 {'name': 'Glints', 'components': [ps(sprite='art/fx/shine_sparkle.svg', loop=True, emissionRate=10, startSpeed=1, startLifetime=0.6, startSize=0.3)]}]},
            {'name': 'Work', 'position': [1.2, 0.6]},
            {'name': 'ShineBar', 'active': False, 'components': [{'type': 'MultiFadeProgressBar', 'fields': {'AllFadeScripts': ['../../Car/Shine']}}]},
            {'name': 'Sparkle', 'position': [0, 0.6], 'components': [ps(sprite='art/fx/sparkle_gold.svg', loop=False, duration=0.6, burstCount=36, emissionRate=0, startSpeed=3.5)]}]}
    step = ({'Tool': 'PolishStep', 'overrideToolTarget': True, 'targetPOS': [0, 0, 0]}, ('PolishHolder', 'art/ui/icon_polisher.svg', 'Make it shine!'))
    return [shine], [polish], step

# ---------------------------------------------------------------- car 1: foam and rinse first, polishing last
L = '/Level1'
bubbles, wash_tools, wash_steps = foam_rinse(L, 'FoamSponge', 'FoamHint')
shine, polish_tools, polish_step = polishing(L, 'art/cars/car1_shine.svg')
level(1, wash_steps, wash_tools + polish_tools, bubbles + shine, [], {}, after=[polish_step])

# ---------------------------------------------------------------- car 4: wash, leaves, scrape, side brush, polish
L = '/Level4'
bubbles, wash_tools, wash_steps = foam_rinse(L)
shine, polish_tools, polish_step = polishing(L, 'art/cars/car4_shine.svg')
piles = []
for i, x in enumerate((-1.6, 1.5)):
    piles.append({'name': f'Leaves_{i+1}', 'tag': 'Leaves', 'position': [x, 0.95], 'components': [circle(0.5),
        {'type': 'LeavesController', 'fields': {'animator': 'Pile#Animator', 'Indicator': 'Hint'}}],
        'children': [hint(), {'name': 'Pile', 'components': [sr(f'art/items/leaves_{i+1}.svg', order=11),
            {'type': 'Animator', 'fields': {'states': [{'name': 'idle'},
                {'name': 'move', 'loop': False, 'animatePosition': True, 'animateRotation': True, 'animateAlpha': True, 'animateScale': True,
                 'keys': [{'time': 0}, {'time': 0.35, 'position': [0.9, 0.6, 0], 'rotation': -25, 'scale': [1.1, 1.1, 1]},
                          {'time': 1.0, 'position': [3.2, 1.8, 0], 'rotation': -80, 'scale': [0.6, 0.6, 1], 'alpha': 0}]}]}}]}]})
scraps = []
for i, (x, y) in enumerate([(-0.9, -0.25), (1.0, -0.15)]):
    scraps.append({'name': f'ScrapPaint_{i+1}', 'tag': 'ScrapPaint', 'position': [x, y], 'components': [box(1.4, 0.9)],
        'children': [{'name': 'Paint', 'tag': 'SpriteFade', 'components': [sr(f'art/dirt/scrap_paint_{i+1}.svg', order=7), box(1.4, 0.9),
            {'type': 'SpriteFader', 'fields': {'BD': L + '/Scraper', 'fadeType': 'Out', 'spriteRenderer': '.', 'fadeSpeed': 0.7,
                'Indicator': 'Hint', 'changeIndicatorState': True, 'OnComplete': ev(L + '#LevelManager', 'MudsCleared')}}],
            'children': [hint()]}]})
side_dirt = [{'name': f'SideDirt_{i+1}', 'position': [x, -0.45], 'components': [sr('art/dirt/dirt_4.svg', order=6)]}
             for i, x in enumerate((-1.8, -0.4, 1.0, 2.1))]
blower = drag_tool('Blower', 'art/tools/leaf_blower.svg', (2.1, 1.3), circle(0.45), (-1.0, 0.2), drag=0.3,
    extra_components=[audio('leaves_blow')], extra_fields={'audioSource': '#AudioSource', 'particle': 'Air'},
    sensor_components=[{'type': 'LeavesDetection', 'fields': {'BD': '..', 'OnComplete': ev(L + '#LevelManager', 'ToolDone')}}],
    children=[{'name': 'Air', 'position': [-1.1, 0.2], 'components': [ps(sprite='art/fx/air_puff.svg', loop=True, emissionRate=14, startSpeed=3,
        startLifetime=0.5, startSize=0.3, angle=180, spread=30, endSizeScale=1.8)]}])
scraper = drag_tool('Scraper', 'art/tools/scraper.svg', (1.5, 1.1), circle(0.3), (-0.5, -0.2), drag=0.3,
    extra_components=[audio('scrape')], extra_fields={'audioSource': '#AudioSource'},
    sensor_components=[{'type': 'SpriteFaderDetection', 'fields': {'BD': '..', 'particle': '../Flakes'}},
                       {'type': 'CutterDetection', 'fields': {'BD': '..'}}],
    children=[{'name': 'Flakes', 'position': [-0.5, -0.2], 'components': [ps(sprite='art/fx/dust_puff.svg', loop=True, emissionRate=12, startSpeed=1.5,
        startLifetime=0.6, startSize=0.2, gravityModifier=0.3)]}])
side = {'name': 'SideBrushStep', 'active': False, 'components': [
    {'type': 'SideBrushController', 'fields': {'currentLevel': L + '#LevelManager', 'Brush': 'Brush', 'FROM': [2.9, -0.1, 0], 'TO': [-2.9, -0.1, 0],
        'SC': 'Brush#SpriteChanger', 'particleOnStart': 'Brush/Spray', 'particleOnDone': 'Done', 'sideBrushClip': 'side_brush',
        'FadeSprites': [f'../Car/SideDirt_{i+1}' for i in range(4)]}}],
    'children': [{'name': 'Brush', 'active': False, 'position': [12, -0.1], 'components': [sr('art/tools/side_brush_1.svg', 'Tools', 2),
        {'type': 'SpriteChanger', 'fields': {'SR': '#SpriteRenderer', 'delay': 0.06,
            'allSprites2': ['art/tools/side_brush_1.svg', 'art/tools/side_brush_2.svg', 'art/tools/side_brush_3.svg']}}],
        'children': [{'name': 'Spray', 'active': False, 'components': [ps(sprite='art/fx/water_drop.svg', playOnAwake=True, loop=True, emissionRate=40,
            startSpeed=2.5, startLifetime=0.5, startSize=0.14, spread=120, gravityModifier=0.4)]}]},
        {'name': 'Done', 'position': [0, 0.5], 'components': [ps(sprite='art/fx/sparkle.svg', loop=False, duration=0.5, burstCount=24, emissionRate=0)]}]}
steps4 = wash_steps + [
    ({'Tool': 'Blower'}, ('BlowerHolder', 'art/ui/icon_leaf_blower.svg', 'Blow the leaves away!')),
    ({'Tool': 'Scraper'}, ('ScraperHolder', 'art/ui/icon_scraper.svg', 'Scrape the old paint!')),
    ({'Tool': 'SideBrushStep', 'overrideToolTarget': True, 'targetPOS': [0, 0, 0]}, ('BrushHolder', 'art/ui/icon_side_brush.svg', 'Side brush!')),
    polish_step,
]
level(4, steps4, wash_tools + [blower, scraper, side] + polish_tools, bubbles + piles + scraps + side_dirt + shine, [],
      {'totalMuds': 2, 'BDTools': [None, None, None, 'Scraper', None]})

if TAPS_THROUGH_FADE:
    g = json.load(open(f'{DST}/scenes/gameplay.json'))
    for o in g['objects']:
        if o.get('name') == 'Overlay':
            for ch in o.get('children', []):
                if ch.get('name') == 'Fade':
                    for c in ch['components']:
                        if c['type'] == 'Image': c['fields']['raycastTarget'] = False
    json.dump(g, open(f'{DST}/scenes/gameplay.json', 'w'), indent=1)
print('levels 1, 3 and 4 written to', DST)
