#!/usr/bin/env python3
"""Plays every shipped car in a row from the first scene and checks that the save file and the
preference store hold what the autoplayer's lines add up to: the purse it started with, plus
every coin a line says was paid, minus every coin a line says was spent, is the balance in
SaveData.json (and in the closing line); the items it started with, plus every tool, sticker
and colour a line says was claimed, won or unlocked, are exactly the owned items; and each
car's start and completion keys, the daily rewards, the garage levels and the round starting
over are in the preference store and the save.

    whole_game_check.py CARSPA DATA CARS     play, keep the lines in DATA/autoplay.txt, check
    whole_game_check.py --verify DATA CARS   check an earlier run's DATA again (after editing
                                             its save by hand, say, to see the check fail)
"""
import json
import re
import shutil
import sqlite3
import subprocess
import sys

KINDS = {'tool': 'Tools', 'sticker': 'Stickers', 'colour': 'Colors'}


def play(carspa, data, cars):
    shutil.rmtree(data, ignore_errors=True)
    run = subprocess.run([carspa, '--headless', '--autoplay', '--autoplay-cars', str(cars),
                          '--seconds', '3000', '--data-dir', data],
                         capture_output=True, text=True, timeout=900)
    lines = [l for l in run.stdout.splitlines() if l.startswith('autoplay: ')]
    with open(f'{data}/autoplay.txt', 'w') as f:
        f.write('\n'.join(lines) + '\n')
    problems = []
    if run.returncode != 0:
        problems.append(f'carspa exited {run.returncode}: {run.stderr[-2000:]}')
    return lines, problems


def owned_list(text):
    return set() if text == 'none' else {int(i) for i in text.split(', ')}


def purse(lines):
    """What the lines say the player should hold: (coins, {save list: owned indexes}, problems)."""
    problems = []
    start = [re.match(r'autoplay: starting with (\d+) coins; owned tools: ([\d, ]+|none); '
                      r'stickers: ([\d, ]+|none); colours: ([\d, ]+|none)$', l) for l in lines]
    start = [m for m in start if m]
    if len(start) != 1:
        return 0, {}, ['expected one "starting with" line']
    coins = int(start[0].group(1))
    owned = {'Tools': owned_list(start[0].group(2)), 'Stickers': owned_list(start[0].group(3)),
             'Colors': owned_list(start[0].group(4))}
    for l in lines:
        if m := re.search(r' complete at [\d.]+ s, \+(\d+) coins$', l):
            coins += int(m.group(1))
        elif m := re.search(r'tip jar paid (\d+)$', l):
            coins += int(m.group(1))
        elif m := re.search(r' for (\d+) coins$', l):
            coins -= int(m.group(1))
        if m := re.search(r'(?:claimed|gave|unlocked) (tool|sticker|colour) (\d+)', l):
            owned[KINDS[m.group(1)]].add(int(m.group(2)))
    levels = sum(1 for l in lines if re.match(r'autoplay: level \d+ complete at', l))
    paid = sum(1 for l in lines if re.search(r' complete at [\d.]+ s, \+\d+ coins$', l))
    if paid != levels:
        problems.append(f'{levels - paid} level line(s) without the coins they paid')
    return coins, owned, problems


def verify(data, cars, lines):
    problems = []
    closing = [re.match(r'autoplay: (\d+) cars complete at [\d.]+ s, coins (\d+)$', l) for l in lines]
    closing = [m for m in closing if m]
    if len(closing) != 1 or int(closing[0].group(1)) != cars:
        return [f'expected one closing line for {cars} cars']
    coins, owned, problems = purse(lines)
    if problems:
        return problems
    save = json.load(open(f'{data}/SaveData.json'))
    print(f'whole game check: the lines add up to {coins} coins; SaveData.json holds {save["coins"]}')
    if save['coins'] != coins:
        problems.append(f"SaveData.json has {save['coins']} coins, the lines add up to {coins}")
    if int(closing[0].group(2)) != coins:
        problems.append(f'the closing line says {closing[0].group(2)} coins, the lines add up to {coins}')
    for key, expected in owned.items():
        held = {i for i, t in enumerate(save[key]) if t}
        print(f'whole game check: {key} owned {sorted(held)}')
        if held != expected:
            problems.append(f'{key}: SaveData.json owns {sorted(held)}, the lines add up to {sorted(expected)}')
    prefs = dict(sqlite3.connect(f'{data}/prefs.db').execute('select * from prefs'))
    for n in range(1, cars + 1):
        for key in (f'SLevel{n}', f'CLevel{n}'):
            if prefs.get(key) != 1:
                problems.append(f'prefs.db: {key} is {prefs.get(key)}, not 1')
    daily = sum(1 for l in lines if re.match(r'autoplay: daily reward day \d+ claimed', l))
    if prefs.get('DailyRewardToGive', 0) != daily:
        problems.append(f"prefs.db: DailyRewardToGive is {prefs.get('DailyRewardToGive')}, the lines claim {daily}")
    garage = save['garageSaveData']
    currents = [v for k, v in garage.items() if k.startswith('current')]
    for item in range(8):
        ups = [int(m.group(1)) for l in lines
               for m in [re.match(rf'autoplay: garage item {item} upgraded to level (\d+)', l)] if m]
        if currents[item] != (max(ups) if ups else 0) or ups != list(range(1, len(ups) + 1)):
            problems.append(f'garage item {item} is at level {currents[item]}, the lines say {ups}')
    if prefs.get('CarsUnlocked') != 1:
        problems.append(f"prefs.db: CarsUnlocked is {prefs.get('CarsUnlocked')}: the round should start over at car 1")
    return problems


if sys.argv[1] == '--verify':
    data, cars = sys.argv[2], int(sys.argv[3])
    lines, problems = open(f'{data}/autoplay.txt').read().splitlines(), []
else:
    data, cars = sys.argv[2], int(sys.argv[3])
    lines, problems = play(sys.argv[1], data, cars)
print('\n'.join(lines))
problems += verify(data, cars, lines)
for p in problems:
    print('whole game check: ' + p)
print('whole game check: ' + ('ok' if not problems else f'{len(problems)} problem(s)'))
sys.exit(1 if problems else 0)
