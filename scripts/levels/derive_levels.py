#!/usr/bin/env python3
"""Writes the levels and car prefabs of cars 5 to 8 from levels 1 to 4 (run after changing a step recipe there)."""
import os
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
import json, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compose import compose, find, borrow, reorder
R=ROOT + '/'
A=R+'art/cars/'
# the wet look of the taxi: its own body under car 1's water film and drips
o5=open(A+'car5_body.svg').read().split('\n')
car1_outline=open(A+'car1_body.svg').read().split('\n')[1].split('"')[1]
body5=[l for l in o5 if l and not l.startswith('</svg')][:-1]  # without the outline stroke
wet1=open(A+'car1_wet.svg').read().split('\n')
i=[k for k,l in enumerate(wet1) if 'opacity="0.28"' in l][0]
o5path=body5[1].split('"')[1]
rest=[l.replace(car1_outline,o5path) for l in wet1[i:]]
open(A+'car5_wet.svg','w').write('\n'.join(body5+rest))

def car(n, base, over):
    o={"format":1,"object":{"prefab":f"cars/car{base}","overrides":over}}
    open(R+f'prefabs/cars/car{n}.json','w').write(json.dumps(o,indent=2)+'\n')
def layers(n):
    return {f"{p}#SpriteRenderer.sprite": f"art/cars/car{n}_{p.lower()}.svg" for p in ("Shadow","Body","Windows","Trim")}
car(5,1,{**layers(5),"Tire1#SpriteRenderer.sprite":"art/cars/car1_wheel.svg"})
car(6,2,{**layers(6),"Tire1#SpriteRenderer.sprite":"art/wheels/tyre_white.svg","Tire2#SpriteRenderer.sprite":"art/wheels/tyre_white.svg"})
car(7,3,{**layers(7),"Tire1#SpriteRenderer.sprite":"art/cars/car7_wheel.svg","Tire2#SpriteRenderer.sprite":"art/cars/car7_wheel.svg",
   "Tire1.position":[-1.4,-0.64],"Tire2.position":[1.4,-0.64],"Tire1.scale":1.5,"Tire2.scale":1.5})
car(8,4,{**layers(8)})

compose(1,5,['ClothHolder','SpongeHolder','FoamSpongeHolder','GunHolder','DryerHolder','PolishHolder','TyresHolder','StickerHolder','ColourHolder'],
  lm={"BodyColor":["art/cars/car5_body_cherry.svg","art/cars/car5_body_sky.svg","art/cars/car5_body_lime.svg"]})
# the taxi comes off a night shift: leaves on its roof and grime on its wheels
borrow(5, 4, 'BlowerHolder', top=['Blower'], car=['Leaves_1', 'Leaves_2'],
       car_pos={'Leaves_1': [-1.2, 0.95], 'Leaves_2': [0.9, 0.95]})
borrow(5, 2, 'BrushHolder', top=['Brush', 'BrushHint'], car=['TyreDirt1', 'TyreDirt2'],
       lm={'totalTireDirts': 2}, bd=(1, 'Brush'),
       car_pos={'TyreDirt1': [-1.3, -0.8], 'TyreDirt2': [1.4, -0.8]})
reorder(5, ['BlowerHolder','ClothHolder','SpongeHolder','BrushHolder','FoamSpongeHolder','GunHolder','DryerHolder','PolishHolder','TyresHolder','StickerHolder','ColourHolder'])
compose(2,6,['BrushHolder','ClothHolder','FuelHolder','CutterHolder','PolishHolder','PaintHolder','StickerHolder','TyresHolder','ColourHolder'])
# the old car also comes in on flat tyres and an empty tank
wheel6 = {'Inflated': 'art/wheels/tyre_white.svg'}
borrow(6, 3, 'PumpHolder', top=['Pump'], car=['TyreRear', 'TyreFront'], caption='PumpCaption',
       lm={'totalFlatTyres': 2}, bd=(4, 'Pump'),
       car_pos={'TyreRear': [-1.52, -0.83], 'TyreFront': [1.62, -0.83]},
       car_sprites={'TyreRear': wheel6, 'TyreFront': wheel6})
reorder(6, ['PumpHolder','BrushHolder','ClothHolder','FuelHolder','CutterHolder','PolishHolder','PaintHolder','StickerHolder','TyresHolder','ColourHolder'])
def up(dy):
    def t(root):
        f=root['components'][0]['fields']
        for k in ('CarLeftPOS','CarRampPOS','CarRightPOS','CarUpPOS','CarDownPOS'):
            f[k]=[f[k][0], round(f[k][1]+dy,3)]
        for n in ('TyreRear','TyreFront'):
            find(root,'Car/'+n)['position'][1]=-0.64
    return t
compose(3,7,['CutterHolder','BlowerHolder','PumpHolder','WireHolder','FuelHolder','PaintHolder','TyresHolder','ColourHolder','StickerHolder'],tweak=up(0.07))
# the monster truck also comes back from the woods with mud on its big tyres and its sides
borrow(7, 2, 'BrushHolder', top=['Brush', 'BrushHint'], car=['TyreDirt1', 'TyreDirt2'],
       lm={'totalTireDirts': 2}, bd=(1, 'Brush'),
       car_pos={'TyreDirt1': [-1.4, -0.64], 'TyreDirt2': [1.4, -0.64]},
       car_scale={'TyreDirt1': 1.5, 'TyreDirt2': 1.5})
borrow(7, 2, 'ClothHolder', top=['Cloth', 'ClothHint'], car=['Mud1', 'Mud2', 'Mud3'],
       lm={'totalMuds': 3}, bd=(3, 'Cloth'))
reorder(7, ['CutterHolder','BlowerHolder','BrushHolder','PumpHolder','ClothHolder','WireHolder','FuelHolder','PaintHolder','TyresHolder','ColourHolder','StickerHolder'])
compose(4,8,['BlowerHolder','ScraperHolder','SpongeHolder','GunHolder','FuelHolder','BrushHolder','PolishHolder','ColourHolder','TyresHolder','StickerHolder'],
  lm={"BodyColor":["art/cars/car8_body_graphite.svg","art/cars/car8_body_mint.svg","art/cars/car8_body_sky.svg"]})
# the van was parked under a tree: branches on the roof and sticky dirt on its sides
borrow(8, 3, 'CutterHolder', top=['Cutter'], car=['Branch_1', 'Branch_2', 'Branch_3', 'Branch_4', 'Branch_5'])
borrow(8, 1, 'ClothHolder', top=['Cloth', 'ClothHint'], car=['Dirt1', 'Dirt2', 'Dirt3'],
       lm={'totalBodyDirts': 3}, bd=(0, 'Cloth'))
# and it stood so long that its tyres went flat
wheel8 = {'Inflated': 'art/cars/car4_wheel.svg'}
borrow(8, 3, 'PumpHolder', top=['Pump'], car=['TyreRear', 'TyreFront'], caption='PumpCaption',
       lm={'totalFlatTyres': 2}, bd=(4, 'Pump'),
       car_pos={'TyreRear': [-1.52, -0.6], 'TyreFront': [1.62, -0.6]},
       car_sprites={'TyreRear': wheel8, 'TyreFront': wheel8})
reorder(8, ['BlowerHolder','CutterHolder','PumpHolder','ScraperHolder','ClothHolder','SpongeHolder','GunHolder','FuelHolder','BrushHolder','PolishHolder','ColourHolder','TyresHolder','StickerHolder'])
def tune(n, path, kind, **fields):
    """Sets fields of the component `kind` on the object at `path` of a written level."""
    p = R + f'prefabs/levels/level{n}.json'
    d = json.load(open(p))
    [c for c in find(d['object'], path)['components'] if c['type'] == kind][0]['fields'].update(fields)
    open(p, 'w').write(json.dumps(d, indent=2) + '\n')
# the later cars take longer: the taxi is wetter, the old car's tyres and tank fill slowly, the
# monster truck's big tyres take long to pump and its paint goes on finer, and the van's side
# brush sweeps slowly and its flat tyres pump fast
tune(5, 'Car/Wet', 'PaintCanvas', CompletePercentage=30)
for t in ('TyreRear', 'TyreFront'):
    tune(6, 'Car/' + t, 'TirePumpController', duration=6.5)
    tune(7, 'Car/' + t, 'TirePumpController', duration=7)
    tune(8, 'Car/' + t, 'TirePumpController', duration=2)
tune(6, 'Car/FuelFiller', 'FuelController', duration=6)
tune(7, 'Car/NewCoat', 'ScratchRevealSurface', brushSize=0.6)
tune(8, 'SideBrushStep', 'SideBrushController', duration=4)
def swatches(n, pairs):
    p = R + f'prefabs/levels/level{n}.json'
    s = open(p).read()
    for a, b in pairs:
        assert s.count(f'swatch_{a}.svg') == 1, (n, a)
        s = s.replace(f'swatch_{a}.svg', f'swatch_{b}.TMP')
    open(p, 'w').write(s.replace('.TMP', '.svg'))
swatches(5, [('sky', 'cherry'), ('sunny', 'sky'), ('mint', 'lime')])
swatches(8, [('graphite', 'graphite'), ('snow', 'mint'), ('cherry', 'sky')])

def cloth_looks(n):
    """The van's cloth step offers the cloth in three looks (the tool is re-skinned before it
    comes out)."""
    p = R + f'prefabs/levels/level{n}.json'
    d = json.load(open(p))
    root = d['object']
    f = root['components'][0]['fields']
    step = [i for i, t in enumerate(f['AllTools']) if t['ToolButtonHolder'].endswith('/ClothHolder')][0]
    # look 0 is the cloth's own (blue) look; the tray shows green, blue, pink from the left
    looks = ['cloth', 'cloth_green', 'cloth_pink']
    tray = [1, 0, 2]
    f['AllTools'][step]['Tool_SR'] = 'Cloth'
    f['AllTools'][step]['toolSprites'] = [f'art/tools/{l}.svg' for l in looks]
    holder = find(root, 'UI/Holders/ClothHolder')
    button = holder['children'][0]
    holder['children'] = []
    for place, i in enumerate(tray):
        b = json.loads(json.dumps(button))
        b['name'] = f'Look{i}'
        b['position'] = [(place - 1) * 180, -8]
        b['overrides']['Icon#Image.sprite'] = f'art/ui/icon_{looks[i]}.svg'
        b['overrides']['#Button.onClick'] = [
            {'target': f'/Level{n}#LevelManager', 'method': 'SetToolSprite', 'arg': i},
            {'target': f'/Level{n}#LevelManager', 'method': 'SelectTool', 'arg': step}]
        holder['children'].append(b)
    open(p, 'w').write(json.dumps(d, indent=2) + '\n')
cloth_looks(8)
