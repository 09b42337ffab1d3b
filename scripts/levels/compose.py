#!/usr/bin/env python3
"""Builds a level from another level's steps: renames its paths, reorders, drops and borrows steps."""
import os
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
import json, re, sys
R=os.path.join(ROOT, 'prefabs') + '/'
def load(p): return json.load(open(R+p))
def walk(x, fn):
    if isinstance(x, dict):
        for k in list(x.keys()):
            x[k] = walk(x[k], fn)
        return x
    if isinstance(x, list):
        return [walk(v, fn) for v in x]
    return fn(x)
def find(root, path):
    o = root
    for part in path.split('/'):
        o = [c for c in o.get('children', []) if c.get('name') == part or (part == 'Car' and c.get('prefab','').startswith('cars/'))][0]
    return o
def drop(root, path):
    parent, _, leaf = path.rpartition('/')
    p = find(root, parent) if parent else root
    before = len(p['children'])
    p['children'] = [c for c in p['children'] if c.get('name') != leaf]
    assert len(p['children']) == before - 1, path
def strip_listeners(x, prefixes):
    if isinstance(x, dict):
        for k, v in list(x.items()):
            if isinstance(v, list) and v and all(isinstance(e, dict) and 'method' in e for e in v):
                x[k] = [e for e in v if not any(e.get('target', '').startswith(p) for p in prefixes)]
            else:
                strip_listeners(v, prefixes)
    elif isinstance(x, list):
        for v in x: strip_listeners(v, prefixes)
def compose(base, new, order, drops=(), lm={}, car_overrides=None, positions={}, tweak=None):
    d = load(f'levels/level{base}.json')
    s = json.dumps(d)
    s = s.replace(f'"/Level{base}#', f'"/Level{new}#').replace(f'"/Level{base}/', f'"/Level{new}/')
    s = s.replace(f'"Level{base}"', f'"Level{new}"').replace(f'"cars/car{base}"', f'"cars/car{new}"')
    s = s.replace(f'art/cars/car{base}_', f'art/cars/car{new}_')
    d = json.loads(s)
    root = d['object']
    f = root['components'][0]['fields']
    tools = f['AllTools']
    key = lambda t: t['ToolButtonHolder'].split('/')[-1]
    old = [key(t) for t in tools]
    by = {key(t): t for t in tools}
    f['AllTools'] = [by[k] for k in order]
    remap = {old.index(k): i for i, k in enumerate(order)}
    def fix(x):
        if isinstance(x, dict):
            if x.get('method') == 'SelectTool':
                x['arg'] = remap[x['arg']]
            for v in x.values(): fix(v)
        elif isinstance(x, list):
            for v in x: fix(v)
    fix(root)
    for p in drops: drop(root, p)
    strip_listeners(root, [f'/Level{new}/{p}' for p in drops])
    f.update(lm)
    for p, pos in positions.items(): find(root, p)['position'] = pos
    if tweak: tweak(root)
    out = json.dumps(d, indent=2) + '\n'
    for p in drops:
        assert f'/Level{new}/{p}"' not in out and f'/Level{new}/{p}#' not in out, p
    open(R + f'levels/level{new}.json', 'w').write(out)
    print(new, 'steps', [key(t) for t in f['AllTools']])

def borrow(new, src, holder, top=(), car=(), caption=None, lm={}, bd=None, car_pos={}, car_sprites={}, car_scale={}):
    """Copies one step of level `src` (its tool objects, its surfaces on the car, its holder and
    caption) into the already written level `new`, appended after the steps it has."""
    s = json.dumps(load(f'levels/level{src}.json'))
    s = s.replace(f'"/Level{src}#', f'"/Level{new}#').replace(f'"/Level{src}/', f'"/Level{new}/')
    sroot = json.loads(s)['object']
    p = R + f'levels/level{new}.json'
    d = json.load(open(p))
    root = d['object']
    f = root['components'][0]['fields']
    entry = [t for t in sroot['components'][0]['fields']['AllTools'] if t['ToolButtonHolder'].endswith('/' + holder)][0]
    f['AllTools'].append(entry)
    n = len(f['AllTools']) - 1
    h = json.loads(json.dumps(find(sroot, 'UI/Holders/' + holder)))
    def fix(x):
        if isinstance(x, dict):
            if x.get('method') == 'SelectTool': x['arg'] = n
            for v in x.values(): fix(v)
        elif isinstance(x, list):
            for v in x: fix(v)
    fix(h)
    find(root, 'UI/Holders')['children'].append(h)
    hints = {caption} if caption else set()
    hints |= {v.split('/')[-1] for k, v in entry.items() if isinstance(v, str) and v.startswith('UI/Hints/')}
    for c in sorted(hints): find(root, 'UI/Hints')['children'].append(find(sroot, 'UI/Hints/' + c))
    last_tool = max(i for i, c in enumerate(root['children']) if c.get('name') not in ('UI',))
    for name in top:
        root['children'].insert(last_tool + 1, find(sroot, name)); last_tool += 1
    for name in car:
        c = json.loads(json.dumps(find(sroot, 'Car/' + name)))
        if name in car_pos: c['position'] = car_pos[name]
        if name in car_scale: c['scale'] = car_scale[name]
        for child, sprite in car_sprites.get(name, {}).items():
            find(c, child)['components'][0]['fields']['sprite'] = sprite
        find(root, 'Car')['children'].append(c)
    f.update(lm)
    if bd: f['BDTools'][bd[0]] = bd[1]
    open(p, 'w').write(json.dumps(d, indent=2) + '\n')
    return n

def reorder(new, order):
    p = R + f'levels/level{new}.json'
    d = json.load(open(p))
    root = d['object']
    f = root['components'][0]['fields']
    key = lambda t: t['ToolButtonHolder'].split('/')[-1]
    old = [key(t) for t in f['AllTools']]
    by = {key(t): t for t in f['AllTools']}
    assert sorted(order) == sorted(old), (order, old)
    f['AllTools'] = [by[k] for k in order]
    remap = {old.index(k): i for i, k in enumerate(order)}
    def fix(x):
        if isinstance(x, dict):
            if x.get('method') == 'SelectTool': x['arg'] = remap[x['arg']]
            for v in x.values(): fix(v)
        elif isinstance(x, list):
            for v in x: fix(v)
    fix(root)
    open(p, 'w').write(json.dumps(d, indent=2) + '\n')
    print(new, 'steps', order)
