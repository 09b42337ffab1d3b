#!/usr/bin/env python3
"""Writes the SVG layers and colour variants of cars 5 to 8."""
import os
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
import os, re
A=os.path.join(ROOT, 'art', 'cars')
PAL={'cherry':('#F0464B','#FF8A8C','#B92F3B'),'tangerine':('#FF8A3D','#FFB880','#D0612A'),
'sunny':('#FFC93C','#FFE38F','#D69A22'),'lime':('#8EDB3B','#C2F08A','#5FA82C'),'mint':('#3DD9A0','#8DF0CB','#26A57A'),
'sky':('#3FA9F5','#92D2FF','#2677C4'),'grape':('#9B6BFF','#C6A9FF','#6F45CC'),'bubblegum':('#FF6FB1','#FFA8D2','#CF4688'),
'snow':('#F4F6FB','#FFFFFF','#C5CAD9'),'graphite':('#4A5068','#737A96','#32374B')}
S='stroke="#2B2A4C" stroke-width="3" stroke-linejoin="round" stroke-linecap="round"'
S4='stroke="#2B2A4C" stroke-width="4" stroke-linejoin="round" stroke-linecap="round"'
def svg(w,h,body): return f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'+body+'\n</svg>\n'
def put(name,w,h,body):
    open(os.path.join(A,name),'w').write(svg(w,h,body))
def arch(cx,cy,r): return f'<path d="M {cx-r} {cy} A {r} {r} 0 0 1 {cx+r} {cy} Z" fill="#24243A"/>'
def sparkles(pts):
    out=[]
    for x,y,r in pts:
        q=r*0.28
        out.append(f'<path d="M {x} {y-r} Q {x+q} {y-q} {x+r} {y} Q {x+q} {y+q} {x} {y+r} Q {x-q} {y+q} {x-r} {y} Q {x-q} {y-q} {x} {y-r} Z" fill="#FFFFFF" opacity="0.95"/>')
    return '\n'.join(out)
def streaks(xs,y0,y1):
    out=[]
    for x in xs:
        out.append(f'<path d="M {x} {y1} L {x+40} {y0} L {x+64} {y0} L {x+24} {y1} Z" fill="#FFFFFF" opacity="0.55"/>')
        out.append(f'<path d="M {x+34} {y1} L {x+74} {y0} L {x+84} {y0} L {x+44} {y1} Z" fill="#FFFFFF" opacity="0.45"/>')
    return '\n'.join(out)
def car(n,w,h,default,outline,extra_fill,arches,cy):
    # body = silhouette fill, sill shadow, highlight lines, wheel arches, outline on top
    def body(c):
        b,hl,sh=PAL[c]
        parts=[f'<path d="{outline}" fill="{b}"/>']
        parts+= [p.replace('$B',b).replace('$H',hl).replace('$S',sh) for p in extra_fill]
        parts+= [arch(x,cy,r) for x,r in arches]
        parts.append(f'<path d="{outline}" fill="none" {S4}/>')
        return '\n'.join(parts)
    put(f'car{n}_body.svg',w,h,body(default))
    for c in PAL: put(f'car{n}_body_{c}.svg',w,h,body(c))

# --- car 5: the taxi (estate frame of car 1, 560x280, wheels at x 150/420, y 226) ---------
o5='M 38 226 C 24 226 18 216 18 202 L 20 150 C 22 130 30 118 56 110 L 84 74 C 98 54 116 46 146 46 L 296 46 C 324 46 340 54 356 68 L 398 108 C 408 116 420 120 432 121 L 510 127 C 534 130 546 146 546 166 L 546 204 C 546 218 538 226 524 226 L 488 226 A 68 68 0 0 0 352 226 L 218 226 A 68 68 0 0 0 82 226 Z'
chk=[]
for i in range(14):
    x=40+i*35
    chk.append(f'<rect x="{x}" y="{150 if i%2 else 162}" width="17.5" height="12" fill="#2B2A4C"/>')
    chk.append(f'<rect x="{x+17.5}" y="{162 if i%2 else 150}" width="17.5" height="12" fill="#2B2A4C"/>')
car(5,560,280,'sunny',o5,['<rect x="20" y="198" width="526" height="26" rx="12" fill="$S"/>',
  '<rect x="30" y="146" width="510" height="30" rx="4" fill="#FFFFFF"/>']+chk+[
  '<path d="M 150 57 L 288 57" fill="none" stroke="$H" stroke-width="7" stroke-linecap="round" opacity="0.9"/>'],
  [(150,66),(420,66)],226)
put('car5_windows.svg',560,280,'\n'.join([
 f'<path d="M 66 110 L 92 76 C 104 64 122 62 146 62 L 206 62 L 206 110 Z" fill="#BDEBFF" {S}/>',
 f'<path d="M 224 62 L 292 62 C 314 62 326 68 340 80 L 370 110 L 224 110 Z" fill="#BDEBFF" {S}/>',
 '<path d="M 150 104 L 163.5 66 L 172.5 66 L 159 104 Z" fill="#FFFFFF" opacity="0.8"/>',
 '<path d="M 270 104 L 285 66 L 295 66 L 280 104 Z" fill="#FFFFFF" opacity="0.8"/>']))
put('car5_trim.svg',560,280,'\n'.join([
 f'<rect x="176" y="14" width="86" height="32" rx="8" fill="#FFE38F" {S}/>',
 '<rect x="188" y="22" width="14" height="8" fill="#2B2A4C"/><rect x="202" y="30" width="14" height="8" fill="#2B2A4C"/>',
 '<rect x="216" y="22" width="14" height="8" fill="#2B2A4C"/><rect x="230" y="30" width="14" height="8" fill="#2B2A4C"/>',
 '<rect x="244" y="22" width="10" height="8" fill="#2B2A4C"/>',
 f'<path d="M 214 50 L 214 210" fill="none" {S} opacity="0.45"/>',
 f'<path d="M 356 122 C 360 150 358 180 354 206" fill="none" {S} opacity="0.45"/>',
 f'<rect x="232" y="124" width="38" height="10" rx="5" fill="#DDE3EE" {S}/>',
 f'<path d="M 344 104 L 368 100 C 378 100 380 114 370 116 L 346 118 Z" fill="#4A5068" {S}/>',
 f'<rect x="512" y="136" width="34" height="24" rx="10.9" fill="#FFF3A6" {S}/>',
 f'<rect x="19" y="122" width="16" height="26" rx="6" fill="#FF5A5A" {S}/>',
 f'<rect x="10" y="194" width="64" height="30" rx="12.5" fill="#4A5068" {S4}/>',
 f'<rect x="488" y="194" width="66" height="30" rx="12.5" fill="#4A5068" {S4}/>',
 f'<circle cx="80" cy="130" r="12" fill="none" {S} opacity="0.45"/>']))
put('car5_shadow.svg',560,280,'<ellipse cx="280" cy="272" rx="270" ry="8" fill="#2B2A4C" opacity="0.18"/>')
put('car5_shine.svg',560,280,streaks([110,270,430],128,194)+'\n'+sparkles([(170,124,18),(380,164,14),(490,130,12),(70,174,10)]))

# --- car 6: the round vintage car (pickup frame of car 2, 580x290, wheels 138/452, y 228) ---
o6='M 40 234 C 20 234 12 222 14 204 C 16 170 30 142 60 126 C 84 112 110 108 140 106 C 160 72 200 44 256 40 L 330 40 C 384 42 414 68 436 104 C 484 106 530 116 552 146 C 566 166 568 190 566 212 C 564 228 556 234 540 234 L 524 234 A 72 72 0 0 0 380 234 L 210 234 A 72 72 0 0 0 66 234 Z'
car(6,580,290,'bubblegum',o6,['<path d="M 14 214 C 30 222 60 226 66 234 L 40 234 C 22 234 14 226 14 214 Z" fill="$S"/>',
 '<rect x="210" y="212" width="170" height="22" rx="8" fill="$S"/>',
 '<path d="M 30 168 C 160 158 420 158 558 168" fill="none" stroke="$H" stroke-width="8" stroke-linecap="round" opacity="0.9"/>',
 '<path d="M 226 56 C 260 48 320 48 360 56" fill="none" stroke="$H" stroke-width="8" stroke-linecap="round" opacity="0.9"/>'],
 [(138,70),(452,70)],234)
put('car6_windows.svg',580,290,'\n'.join([
 f'<path d="M 162 106 C 180 78 212 58 256 56 L 284 56 L 284 106 Z" fill="#BDEBFF" {S}/>',
 f'<path d="M 302 56 L 330 56 C 370 58 394 78 414 106 L 302 106 Z" fill="#BDEBFF" {S}/>',
 '<path d="M 220 100 L 236 64 L 246 64 L 230 100 Z" fill="#FFFFFF" opacity="0.8"/>',
 '<path d="M 340 100 L 354 62 L 364 64 L 350 100 Z" fill="#FFFFFF" opacity="0.8"/>']))
put('car6_trim.svg',580,290,'\n'.join([
 f'<path d="M 293 48 L 293 212" fill="none" {S} opacity="0.45"/>',
 f'<rect x="310" y="124" width="34" height="10" rx="5" fill="#DDE3EE" {S}/>',
 f'<circle cx="540" cy="150" r="17" fill="#FFF3A6" {S}/><circle cx="535" cy="145" r="6" fill="#FFFFFF" opacity="0.9"/>',
 f'<circle cx="30" cy="160" r="11" fill="#FF5A5A" {S}/>',
 f'<path d="M 6 214 C 6 204 14 200 24 200 L 70 200 L 70 226 L 24 226 C 14 226 6 222 6 214 Z" fill="#DDE3EE" {S4}/>',
 f'<path d="M 574 214 C 574 204 566 200 556 200 L 520 200 L 520 226 L 556 226 C 566 226 574 222 574 214 Z" fill="#DDE3EE" {S4}/>',
 f'<path d="M 420 98 L 440 90 C 450 88 454 100 446 104 L 426 108 Z" fill="#DDE3EE" {S}/>',
 f'<circle cx="70" cy="150" r="12" fill="none" {S} opacity="0.45"/>']))
put('car6_shadow.svg',580,290,'<ellipse cx="290" cy="282" rx="280" ry="8" fill="#2B2A4C" opacity="0.18"/>')
put('car6_shine.svg',580,290,streaks([100,280,440],130,200)+'\n'+sparkles([(200,80,16),(400,170,14),(520,180,12),(60,180,10)]))

# --- car 7: the monster truck (SUV frame of car 3, 560x300, big wheels at 140/420, y 236) ---
o7='M 40 214 C 24 214 16 204 16 190 L 16 130 C 16 118 22 112 34 112 L 150 112 L 164 44 C 166 34 172 30 184 30 L 330 30 C 346 30 354 36 362 46 L 400 106 L 500 112 C 530 114 546 128 546 150 L 546 190 C 546 204 538 214 524 214 L 514 214 A 94 94 0 0 0 326 214 L 234 214 A 94 94 0 0 0 46 214 Z'
car(7,560,300,'lime',o7,['<rect x="18" y="186" width="526" height="26" rx="12" fill="$S"/>',
 '<path d="M 20 140 L 150 140 M 400 140 L 540 140" fill="none" stroke="$H" stroke-width="9" stroke-linecap="round" opacity="0.9"/>',
 '<path d="M 196 40 L 320 40" fill="none" stroke="$H" stroke-width="7" stroke-linecap="round" opacity="0.9"/>'],
 [(140,92),(420,92)],214)
put('car7_windows.svg',560,300,'\n'.join([
 f'<path d="M 178 46 L 262 46 L 262 104 L 166 104 Z" fill="#BDEBFF" {S}/>',
 f'<path d="M 280 46 L 330 46 C 340 46 346 50 350 56 L 382 104 L 280 104 Z" fill="#BDEBFF" {S}/>',
 '<path d="M 200 98 L 214 52 L 224 52 L 210 98 Z" fill="#FFFFFF" opacity="0.8"/>',
 '<path d="M 310 98 L 324 52 L 334 52 L 320 98 Z" fill="#FFFFFF" opacity="0.8"/>']))
put('car7_trim.svg',560,300,'\n'.join([
 f'<rect x="176" y="14" width="150" height="14" rx="6" fill="#4A5068" {S}/>',
 ''.join(f'<circle cx="{x}" cy="21" r="5" fill="#FFF3A6" {S}/>' for x in (196,226,256,286,310)),
 f'<path d="M 271 36 L 271 200" fill="none" {S} opacity="0.45"/>',
 f'<rect x="288" y="120" width="36" height="10" rx="5" fill="#DDE3EE" {S}/>',
 f'<rect x="510" y="124" width="34" height="24" rx="10" fill="#FFF3A6" {S}/>',
 f'<rect x="18" y="120" width="14" height="26" rx="6" fill="#FF5A5A" {S}/>',
 f'<rect x="4" y="180" width="62" height="30" rx="8" fill="#4A5068" {S4}/>',
 f'<rect x="494" y="180" width="62" height="30" rx="8" fill="#4A5068" {S4}/>',
 ''.join(f'<rect x="{x}" y="186" width="6" height="18" rx="3" fill="#737A96"/>' for x in (12,24,36,48)),
 f'<path d="M 384 96 L 406 90 C 416 90 418 104 408 106 L 388 108 Z" fill="#4A5068" {S}/>',
 f'<circle cx="70" cy="150" r="13" fill="none" {S} opacity="0.45"/>']))
put('car7_shadow.svg',560,300,'<ellipse cx="280" cy="292" rx="274" ry="8" fill="#2B2A4C" opacity="0.2"/>')
put('car7_shine.svg',560,300,streaks([90,260,440],120,180)+'\n'+sparkles([(210,70,16),(380,150,14),(500,130,12),(60,160,10)]))
put('car7_wheel.svg',120,120,'\n'.join([
 f'<circle cx="60" cy="60" r="56" fill="#34344A" {S4}/>',
 ''.join(f'<rect x="54" y="2" width="12" height="12" rx="3" fill="#24243A" transform="rotate({a} 60 60)"/>' for a in range(0,360,30)),
 f'<circle cx="60" cy="60" r="30" fill="#FFC93C" {S}/>',
 ''.join(f'<circle cx="{60+18*c}" cy="{60+18*s}" r="5" fill="#D69A22"/>' for c,s in ((1,0),(0,1),(-1,0),(0,-1))),
 f'<circle cx="60" cy="60" r="10" fill="#8D96AD" {S}/>',
 '<path d="M 18 44 A 44 44 0 0 1 44 18" fill="none" stroke="#4B4B66" stroke-width="6" stroke-linecap="round"/>']))

# --- car 8: the ice-cream van (sports frame of car 4, now 580x360, wheels 138/452, y 240) --
o8='M 30 240 C 18 240 12 232 12 220 L 12 100 C 12 82 24 72 44 72 L 396 72 C 414 72 424 80 432 94 L 470 148 L 530 154 C 554 158 568 172 568 194 L 568 220 C 568 232 560 240 548 240 L 522 240 A 70 70 0 0 0 382 240 L 208 240 A 70 70 0 0 0 68 240 Z'
wav=' '.join(f'Q {14+i*40+20} {160 if i%2 else 176} {14+(i+1)*40} 168' for i in range(10))
car(8,580,360,'snow',o8,['<rect x="14" y="212" width="552" height="26" rx="12" fill="$S"/>',
 f'<path d="M 14 168 {wav} L 414 168 L 454 168 L 454 192 L 14 192 Z" fill="#FF6FB1"/>',
 '<rect x="14" y="192" width="440" height="8" fill="#92D2FF"/>',
 '<path d="M 60 84 L 380 84" fill="none" stroke="$H" stroke-width="7" stroke-linecap="round" opacity="0.9"/>'],
 [(138,68),(452,68)],240)
put('car8_windows.svg',580,360,'\n'.join([
 f'<rect x="56" y="94" width="236" height="54" rx="10" fill="#BDEBFF" {S}/>',
 f'<path d="M 322 94 L 398 94 C 408 94 414 98 418 104 L 448 148 L 322 148 Z" fill="#BDEBFF" {S}/>',
 '<path d="M 130 142 L 148 100 L 160 100 L 142 142 Z" fill="#FFFFFF" opacity="0.8"/>',
 '<path d="M 360 142 L 378 100 L 388 100 L 370 142 Z" fill="#FFFFFF" opacity="0.8"/>']))
put('car8_trim.svg',580,360,'\n'.join([
 f'<path d="M 176 42 L 216 42 L 196 74 Z" fill="#F2A93B" {S}/>',
 '<path d="M 186 48 L 206 48 M 190 56 L 202 56" fill="none" stroke="#B5602A" stroke-width="3" stroke-linecap="round"/>',
 f'<circle cx="196" cy="30" r="20" fill="#FFA8D2" {S}/>',
 f'<circle cx="188" cy="24" r="6" fill="#FFFFFF" opacity="0.8"/>',
 f'<circle cx="200" cy="9" r="6" fill="#F0464B" {S}/>',
 f'<rect x="48" y="144" width="252" height="12" rx="4" fill="#FFC93C" {S}/>',
 f'<path d="M 306 78 L 306 210" fill="none" {S} opacity="0.45"/>',
 f'<rect x="330" y="166" width="34" height="10" rx="5" fill="#DDE3EE" {S}/>',
 f'<rect x="534" y="166" width="32" height="24" rx="10" fill="#FFF3A6" {S}/>',
 f'<rect x="14" y="110" width="14" height="26" rx="6" fill="#FF5A5A" {S}/>',
 f'<rect x="4" y="206" width="64" height="30" rx="12.5" fill="#4A5068" {S4}/>',
 f'<rect x="514" y="206" width="64" height="30" rx="12.5" fill="#4A5068" {S4}/>',
 f'<path d="M 436 136 L 458 130 C 468 130 470 144 460 146 L 440 148 Z" fill="#4A5068" {S}/>']))
put('car8_shadow.svg',580,360,'<ellipse cx="290" cy="302" rx="280" ry="8" fill="#2B2A4C" opacity="0.18"/>')
put('car8_shine.svg',580,360,streaks([90,250,420],150,210)+'\n'+sparkles([(120,120,16),(360,200,14),(520,190,12),(60,210,10)]))
