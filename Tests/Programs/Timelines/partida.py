#!/usr/bin/env python3
"""Writes partida.json: the whole game by keys, as a player would play it with seed 12 at level
Cadete: the menu, chapter 12 from the visor to the reply in the mailbox and the end-of-chapter
cards, then chapter 24 walked station by station, from the habitat board through the three sols and
the sprout to the message to Earth and the final board, and back to the menu.

REVU's drives are planned here with the rover's own track model (0.8 m/s tracks 1.4 m apart, 0.6
m/s² per track, 60 frames a second): a spin in place toward the target, then straight ahead, so the
rover stops where the timeline expects it. The message order and the antenna's start come from what
the game shows at seed 12: the queue as the panel lists it, the dish at azimuth 270° and elevation
10° with the Earth at about 87.9° and 25.8°.
   /usr/bin/python3 partida.py    (writes partida.json beside it)
"""
import json
import math
import os

FRAME_S = 1 / 60
TRACK_ACCEL = 0.6
TRACK_MAX = 0.8
GAUGE = 1.4
AIM_DEG_PER_S = 8.0


def _track(speed, target):
    gap, most = target - speed, FRAME_S * TRACK_ACCEL
    return target if gap * gap < 1e-8 else speed + max(-most, min(most, gap))


def simulate(x, y, yaw, frames, forward, turn):
    """The pose after holding (forward, turn) for frames, then letting go until the tracks stop."""
    left = right = 0.0
    n = 0
    while True:
        held = n < frames
        left = _track(left, max(-1, min(1, forward + turn)) * TRACK_MAX if held else 0.0)
        right = _track(right, max(-1, min(1, forward - turn)) * TRACK_MAX if held else 0.0)
        yaw -= (right - left) / GAUGE * 180 / math.pi * FRAME_S
        speed = (left + right) / 2
        x += math.cos(math.radians(yaw)) * speed * 100 * FRAME_S
        y += math.sin(math.radians(yaw)) * speed * 100 * FRAME_S
        n += 1
        if not held and left == 0.0 and right == 0.0:
            return x, y, yaw


def wrap(angle):
    return (angle + 180) % 360 - 180


class Timeline:
    def __init__(self):
        self.events, self.frame = [], 0
        self.pose = (0.0, 0.0, 90.0)  # the rover on its pad, facing south

    def tap(self, key, gap=4):
        self.events.append({"cuadro": self.frame, "tocar": key})
        self.frame += gap

    def hold(self, key, frames, gap=0):
        self.events.append({"cuadro": self.frame, "pulsar": key})
        self.events.append({"cuadro": self.frame + frames, "soltar": key})
        self.frame += frames + gap

    def mouse(self, dx, times, every=5):
        for i in range(times):
            self.events.append({"cuadro": self.frame + i * every, "raton": [dx, 0]})

    def look(self, degrees, per_frame=50):
        """Turns the view by degrees with the mouse (0.12° a unit), per_frame units every other frame."""
        units = degrees / 0.12
        steps = int(abs(units) // per_frame)
        step = per_frame if units > 0 else -per_frame
        for i in range(steps):
            self.events.append({"cuadro": self.frame + i * 2, "raton": [step, 0]})
        rest = units - steps * step
        if abs(rest) > 0.01:
            self.events.append({"cuadro": self.frame + steps * 2, "raton": [round(rest, 3), 0]})
        self.frame += steps * 2 + 10

    def type(self, text, gap=4):
        self.events.append({"cuadro": self.frame, "texto": text})
        self.frame += gap

    def picture(self, name):
        self.events.append({"cuadro": self.frame, "captura": name})

    def drive_to(self, tx, ty, short_cm):
        """Spins REVU toward (tx, ty) and drives until short_cm before it."""
        x, y, yaw = self.pose
        want = math.degrees(math.atan2(ty - y, tx - x))
        sign = 1 if wrap(want - yaw) > 0 else -1
        spin = min(range(400), key=lambda n: abs(wrap(want - simulate(x, y, yaw, n, 0, sign)[2])))
        if spin:
            x, y, yaw = simulate(x, y, yaw, spin, 0, sign)
            self.hold("D" if sign > 0 else "A", spin, gap=90)
        distance = math.hypot(tx - x, ty - y) - short_cm
        ahead = 0
        while math.hypot(*(a - b for a, b in zip(simulate(x, y, yaw, ahead + 1, 1, 0)[:2], (x, y)))) < distance:
            ahead += 1
        self.pose = simulate(x, y, yaw, ahead, 1, 0)
        self.hold("W", ahead, gap=90)


# What the Imposible level poses at seed 12: the transmitter's power (W) and the Earth's distance
# (millions of km) for the link budget, and the most frequent message type's probability.
IMPOSIBLE_LINK = (150, 244)
IMPOSIBLE_FREQUENT = 0.55


def link_rate_kbps(power_w, distance_mkm):
    """The data rate the link allows, worked as the challenge asks: X band at 8.4 GHz, a 1 m dish
    (efficiency 0.6) to a 34 m one (0.69), 25 K of noise, less 2 dB of reserve and 3 dB of margin."""
    wavelength = 299792458 / 8.4e9
    gain = lambda diameter, efficiency: 10 * math.log10(efficiency * (math.pi * diameter / wavelength) ** 2)
    loss = 20 * math.log10(4 * math.pi * distance_mkm * 1e9 / wavelength)
    carrier_to_noise = (10 * math.log10(power_w) + gain(1, 0.6) - loss + gain(34, 0.69)
                        - (-228.6 + 10 * math.log10(25)))
    return 10 ** ((carrier_to_noise - 2 - 3) / 10) / 1000


def entropy_bits(frequent):
    """Shannon's entropy of four message types, one with probability frequent, three sharing the rest."""
    rest = (1 - frequent) / 3
    return -frequent * math.log2(frequent) - 3 * rest * math.log2(rest)


def number(value):
    return "%.3f" % value


# Frames from the aiming challenge's answer, when the first message leaves, to the Earth's card
# (the message's light time less the tasks' mission minutes, with a margin) and to the reply in the
# mailbox (the light time back).
EARTH_CARD_AFTER_ANSWER = 27357
MAILBOX_AFTER_ANSWER = 77257

LEVELS = ("Explorador", "Cadete", "Ingeniero", "Imposible")


def new_game(t, level="Cadete"):
    # The menu takes keys a second after it is made: New game; the level chooser steps one level
    # up from Cadete at each press (and wraps); then down past level, rigor and guide to Begin.
    t.frame = 70
    t.tap("Enter", 6)
    for _ in range((LEVELS.index(level) - 1) % len(LEVELS)):
        t.tap("Enter", 6)
    for key in ("Down", "Down", "Down"):
        t.tap(key, 6)
    t.tap("Enter", 56)


def order_queue(t):
    # The outgoing queue by priority, then by minute: a card is picked up with Enter, moved with the
    # arrows and put down with Enter; then "Comprobar".
    shown = [("Personal", 6), ("Emergencia", 22), ("Ciencia", 37), ("Telemetria", 48), ("Personal", 54),
             ("Telemetria", 74)]
    rank = {"Emergencia": 1, "Telemetria": 2, "Ciencia": 3, "Personal": 4}
    t.frame += 10
    cursor = 0
    for place, card in enumerate(sorted(shown, key=lambda c: (rank[c[0]], c[1]))):
        at = shown.index(card)
        while cursor < at:
            t.tap("Down")
            cursor += 1
        while cursor > at:
            t.tap("Up")
            cursor -= 1
        if at != place:
            t.tap("Enter")
            while cursor > place:
                t.tap("Up")
                cursor -= 1
            t.tap("Enter")
            shown.insert(place, shown.pop(at))
    while cursor < len(shown):
        t.tap("Down")
        cursor += 1
    t.tap("Enter", 60)


def save_quit_and_load(t, after_picture, wait=30):
    """Pauses the play wait frames after the picture of that name, saves into slot 1 from the pause
    menu, goes back to the main menu and loads slot 1 from its load page; the play's later events
    come that much later, so the loaded game is played on as the saved one would have been."""
    at = next(e["cuadro"] for e in t.events if e.get("captura") == after_picture) + wait
    later = [e for e in t.events if e["cuadro"] >= at]
    t.events = [e for e in t.events if e["cuadro"] < at]
    resumed_at, t.frame = t.frame, at
    name = after_picture + "_"
    t.tap("P", 20)
    for _ in range(14):
        t.tap("Down")
    t.tap("Enter", 40)
    t.picture(name + "guardado")
    t.tap("Down")
    t.tap("Down")
    # The menu takes keys a second after it is made.
    t.tap("Enter", 120)
    t.picture(name + "menu")
    # Down past "Continuar" to "Cargar"; on its page the autosave comes before slot 1.
    t.tap("Down", 6)
    t.tap("Down", 6)
    t.tap("Enter", 20)
    t.picture(name + "cargar")
    t.tap("Down", 6)
    t.tap("Enter", 90)
    t.picture(name + "cargado")
    shift = t.frame - at
    t.events += [dict(e, cuadro=e["cuadro"] + shift) for e in later]
    t.frame = resumed_at + shift


def chapter12(t, level="Cadete"):
    # The visor; the mast turned right and back while REVU drives to the antenna site
    # (the look-and-drive step on the way, then the kit delivered within 5 m of the site).
    t.tap("E", 10)
    t.mouse(40, 12)
    back = t.frame + 400
    t.frame += 30
    t.events += [{"cuadro": back + i * 5, "raton": [-40, 0]} for i in range(12)]
    t.drive_to(3400, -1400, 370)
    t.picture("c12_kit")
    # Three scoops of ballast (each press starts one when the arm is free), the hoist held 5 s.
    for _ in range(6):
        t.tap("E", 240)
    t.frame += 60
    t.hold("E", 330, gap=70)
    # Dawn and the contemplation, waited out.
    t.frame += 1400
    t.picture("c12_alba")
    # Aiming: the dish from 270°/10° up to the Earth's elevation, then round to its azimuth; at
    # Cadete the link held locked answers the challenge.
    t.tap("E", 10)
    t.hold("W", round((25.783 - 10) / AIM_DEG_PER_S * 60), gap=12)
    t.hold("D", round((360 + 87.851 - 270) / AIM_DEG_PER_S * 60), gap=16)
    # The message leaves as the challenge is answered: at Cadete as soon as the lock has held.
    answered = t.frame
    t.frame += 200
    if level == "Imposible":
        # The link's budget is asked with the dish locked: leave aiming, type the rate, check it;
        # then send.
        t.picture("c12_presupuesto")
        t.tap("E", 30)
        t.type(number(link_rate_kbps(*IMPOSIBLE_LINK)), 20)
        answered = t.frame
        t.tap("Enter", 60)
    else:
        # Sending: the first press leaves aiming if it is still on, the second sends.
        t.tap("E", 30)
    t.tap("E", 760)
    t.picture("c12_ordenar")
    if level == "Imposible":
        # The source's entropy, typed and checked.
        t.frame += 10
        t.type(number(entropy_bits(IMPOSIBLE_FREQUENT)), 20)
        t.tap("Enter", 60)
    else:
        order_queue(t)
    # The three tasks while the signal travels, each held 2 s.
    for name, (tx, ty) in (("lente", (-1300, 700)), ("carga", (-1000, 1300)), ("sacos", (-1700, 1700))):
        t.drive_to(tx, ty, 350)
        t.picture("c12_tarea_" + name)
        t.frame += 10
        t.hold("E", 150, gap=90)
    # The Earth's card comes once the message has arrived; the reply takes the light time back.
    t.frame = answered + EARTH_CARD_AFTER_ANSWER
    t.picture("c12_tierra")
    t.tap("Enter", 10)
    t.frame = answered + MAILBOX_AFTER_ANSWER
    t.tap("B", 30)
    t.picture("c12_buzon")
    t.tap("B", 300)
    t.picture("c12_fin_capitulo")
    t.tap("Enter", 60)
    t.picture("c12_transicion")
    t.tap("Enter", 290)


# The crew member walks at the comfortable pace of Mars gravity, 100 × √(0.25 × 3.71 × 0.9) cm/s, and
# reaches it within three frames; the habitat's plan: the laboratory west of x = -400, the central
# module, the greenhouse east of x = 400, the doors between them on y = 0.
WALK_CM_PER_FRAME = 100 * math.sqrt(0.25 * 3.71 * 0.9) / 60
DOORS_X = (-400, 400)
# Where the player stands to use each station, and the station itself.
STATIONS = {
    "tablero": ((0, -250), (0, -382)),
    "microscopio": ((-1080, -200), (-1080, -345)),
    "electrodo": ((-760, -200), (-760, -345)),
    "caja": ((-200, 190), (-320, 280)),
    "terminal": ((-270, -180), (-270, -330)),
    "lavado": ((-900, 180), (-900, 330)),
    "rabano": ((830, 110), (830, 250)),
    "papa": ((1170, 110), (1170, 250)),
    "buses": ((270, -250), (270, -380)),
}


def module_of(x):
    return 0 if x < DOORS_X[0] else (1 if x <= DOORS_X[1] else 2)


class Walker:
    """The crew member's pose as the timeline moves it: turns with the mouse, walks with W."""

    def __init__(self, t, x=0.0, y=0.0, yaw=0.0):
        self.t, self.x, self.y, self.yaw = t, x, y, yaw

    def face(self, yaw):
        turn = wrap(yaw - self.yaw)
        if abs(turn) > 0.05:
            self.t.look(turn)
        self.yaw = yaw

    def straight(self, x, y):
        gap = math.hypot(x - self.x, y - self.y)
        if gap < 5:
            return
        self.face(math.degrees(math.atan2(y - self.y, x - self.x)))
        frames = round(gap / WALK_CM_PER_FRAME)
        self.t.hold("W", frames, gap=20)
        self.x += math.cos(math.radians(self.yaw)) * frames * WALK_CM_PER_FRAME
        self.y += math.sin(math.radians(self.yaw)) * frames * WALK_CM_PER_FRAME

    def go(self, x, y):
        """Walks to (x, y) through the doors between the modules."""
        here, there = module_of(self.x), module_of(x)
        while here != there:
            step = 1 if there > here else -1
            door = DOORS_X[min(here, here + step)]
            self.straight(door - step * 90, 0)
            self.straight(door + step * 90, 0)
            here += step
        self.straight(x, y)

    def use(self, station, picture=None):
        """Walks up to the station, looks at it and presses E; the picture shows what it opened."""
        (sx, sy), (tx, ty) = STATIONS[station]
        self.go(sx, sy)
        self.face(math.degrees(math.atan2(ty - sy, tx - sx)))
        self.t.tap("E", 40)
        if picture:
            snap(self.t, picture)


def snap(t, name):
    """A picture of what the player sees now, before the next key changes it."""
    t.picture(name)
    t.frame += 2


def taps(t, key, times, gap=4):
    for _ in range(times):
        t.tap(key, gap)


def answer(t, text):
    """Types the answer into the challenge panel's entry, which has the keys, and sends it."""
    t.events.append({"cuadro": t.frame, "texto": text})
    t.frame += 10
    t.tap("Enter", 60)


def chapter24(t, calibration="6.8", unit_error="0.3", midway=None):
    """Chapter 24 walked station by station to the final board and back to the menu. The two
    answers are the ones the challenges ask for in this play at seed 12: the sample's concentration
    read off the electrode's line, in mg/g, and REVU's error (at level Cadete its 3 mg/g as percent).
    midway(t, crew), when given, runs once both trays are sown, before the power plan: a play that
    leaves and comes back there puts the crew member (a Walker) where the game puts them again."""
    crew = Walker(t)
    # The habitat board on the north wall of the central module.
    crew.use("tablero", "c24_tablero")
    t.tap("Escape", 60)
    # The microscope in the laboratory: the finding noted in the log (the panel's first option).
    crew.use("microscopio", "c24_microscopio")
    t.tap("Enter", 60)
    # The task board: who goes out for the box, and when. The space weather is calm at seed 12 and
    # every crew member carries the same dose, so the first in the list goes, at once.
    crew.use("tablero", "c24_salida")
    t.tap("Enter", 60)
    # The box brought in from the lander and opened: foam. Three photographs of it as proof.
    crew.use("caja")
    t.tap("Enter", 60)
    taps(t, "Enter", 3, 20)
    snap(t, "c24_caja")
    t.tap("Escape", 60)
    # The electrode: the three standards, the line through them, the sample, then the reading.
    crew.use("electrodo", "c24_electrodo")
    for row in range(5):
        t.tap("Enter", 10)
        t.tap("Down", 10)
    snap(t, "c24_calibracion")
    answer(t, calibration)
    # REVU's unit error, in the challenge panel that opens by itself: mg/g read as percent.
    snap(t, "c24_reto")
    answer(t, unit_error)
    # Zara reads the log's cut line aloud (skipped), then the faulty line is found in REVU's log.
    t.tap("SpaceBar", 30)
    crew.use("terminal")
    taps(t, "Down", 6)
    snap(t, "c24_registro")
    t.tap("Enter", 60)
    # The washes: from one up to three, which leave less than 0.01 % of perchlorate.
    crew.use("lavado")
    taps(t, "Enter", 2, 10)
    taps(t, "Down", 2)
    snap(t, "c24_lavado")
    t.tap("Enter", 60)
    # The radishes and the potatoes in the greenhouse.
    crew.use("rabano", "c24_rabano")
    t.tap("Enter", 60)
    crew.use("papa", "c24_papa")
    t.tap("Enter", 60)
    if midway:
        midway(t, crew)
    # The power plan at the bus panel.
    crew.use("buses", "c24_buses")
    # The seed heater (sixth row) from bus C, which the battery cuts at night, to bus A; the plan
    # fixed, then the three sols, one at a time, where the option to fix it was.
    taps(t, "Down", 5)
    t.tap("Enter", 10)
    taps(t, "Down", 3)
    t.tap("Enter", 30)
    taps(t, "Enter", 3, 60)
    snap(t, "c24_soles")
    # The panel closed, the sprout watched in its close-up until the party; the two lines skipped.
    t.tap("Escape", 240)
    snap(t, "c24_brote")
    t.frame += 1000
    taps(t, "SpaceBar", 2, 30)
    # The good news sent from the terminal; the time it travels spent working in the greenhouse.
    crew.use("terminal", "c24_enviar")
    t.tap("Enter", 30)
    snap(t, "c24_viaja")
    t.tap("Enter", 60)
    snap(t, "c24_final")
    # The final board; Enter goes back to the main menu, which takes keys again.
    t.tap("Enter", 120)
    t.tap("Down", 30)
    snap(t, "menu")


def write(t, name, description, seed=12):
    t.events.sort(key=lambda e: e["cuadro"])
    lines = ['{"descripcion": ' + json.dumps(description, ensure_ascii=False) + ',',
             ' "semilla": %d,' % seed, ' "eventos": [']
    lines.append(",\n".join("  " + json.dumps(e, ensure_ascii=False) for e in t.events))
    lines.append(" ]}")
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), name), "w") as out:
        out.write("\n".join(lines) + "\n")


def main():
    t = Timeline()
    new_game(t)
    chapter12(t)
    chapter24(t)
    write(t, "partida.json", "La partida entera por teclas: el menu, el capitulo 12, el capitulo 24 estacion por "
                             "estacion hasta el tablero final y la vuelta al menu (semilla 12, nivel Cadete). "
                             "Generado por partida.py.")
    impossible = Timeline()
    new_game(impossible, "Imposible")
    chapter12(impossible, "Imposible")
    # The electrode at -55 °C and REVU's slope at the night's -50 °C, as the panel asks them here.
    chapter24(impossible, calibration="7.62", unit_error="44.28")
    write(impossible, "partida_imposible.json", "La misma partida al nivel Imposible: el presupuesto del enlace y la "
                                                "entropia de los mensajes calculados y tecleados (semilla 12). "
                                                "Generado por partida.py.")
    saved = Timeline()
    new_game(saved)
    chapter12(saved)
    chapter24(saved)
    save_quit_and_load(saved, "c12_kit", wait=0)
    save_quit_and_load(saved, "c24_tablero")
    write(saved, "partida_guardada.json", "La misma partida guardada en la ranura 1 a mitad de cada capitulo (con el "
                                          "kit entregado; con el tablero leido), de vuelta al menu principal y "
                                          "cargada desde su pagina (semilla 12, nivel Cadete). Generado por "
                                          "partida.py.")


if __name__ == "__main__":
    main()
