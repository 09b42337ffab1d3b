#!/usr/bin/env python3
"""Plays every shipped car in a row from the first scene and checks that the save file and the
preference store hold what the autoplayer's lines say: the coins of the closing line, every
tool it claimed or won, each car's start and completion keys, and the round starting over."""
import json
import re
import shutil
import sqlite3
import subprocess
import sys

carspa, data, cars = sys.argv[1], sys.argv[2], int(sys.argv[3])
shutil.rmtree(data, ignore_errors=True)
run = subprocess.run([carspa, '--headless', '--autoplay', '--autoplay-cars', str(cars),
                      '--seconds', '3000', '--data-dir', data],
                     capture_output=True, text=True, timeout=900)
lines = [l for l in run.stdout.splitlines() if l.startswith('autoplay: ')]
print('\n'.join(lines))
problems = []
if run.returncode != 0:
    problems.append(f'carspa exited {run.returncode}: {run.stderr[-2000:]}')
closing = [re.match(r'autoplay: (\d+) cars complete at [\d.]+ s, coins (\d+)$', l) for l in lines]
closing = [m for m in closing if m]
if len(closing) != 1 or int(closing[0].group(1)) != cars:
    problems.append(f'expected one closing line for {cars} cars')
else:
    save = json.load(open(f'{data}/SaveData.json'))
    if save['coins'] != int(closing[0].group(2)):
        problems.append(f"SaveData.json has {save['coins']} coins, the closing line says {closing[0].group(2)}")
    owned = {i for i, t in enumerate(save['Tools']) if t}
    granted = {int(m.group(1)) for l in lines for m in [re.search(r'(?:claimed|gave) tool (\d+)', l)] if m}
    if not granted <= owned:
        problems.append(f'tools {sorted(granted - owned)} were granted but are not owned in SaveData.json')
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
for p in problems:
    print('whole game check: ' + p)
print('whole game check: ' + ('ok' if not problems else f'{len(problems)} problem(s)'))
sys.exit(1 if problems else 0)
