#!/usr/bin/python3
"""A minimal host of the scan agents, written in Python against the bus contract (docs/BUS.md).

It proves that a program in another language can drive an agent of the agents' server: it offers
the host's classes (org.tramiq.HostClasses) and a context of its own, creates a TouchScan agent,
reads its properties, runs its Initialize and Terminate and releases it, and sees the server leave
the bus afterwards. It serves every call the agent makes back into the host while it waits, and
answers a member it does not have with error 438, noting it, so that a failure says what the agent
asked for.

Run it on a private bus whose activation finds our service file, e.g.
    XDG_DATA_DIRS=<build>/share:/usr/share TRAMIQ_AGENTS_LINGER_MS=500 \
        dbus-run-session -- /usr/bin/python3 python_host.py
It exits with 0 when every check held; otherwise it prints what failed and exits with 1.
Needs Debian's python3-dbus and python3-gi (hence /usr/bin/python3).
"""

import os
import re
import subprocess
import sys
import threading
import time

import dbus
import dbus.bus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

AGENTS_SERVICE = "org.tramiq.Agents"
AGENTS_PATH = "/org/tramiq/Agents"
CLASSES_SERVICE = "org.tramiq.HostClasses"
CLASSES_PATH = "/org/tramiq/HostClasses"
DISPATCH = "org.tramiq.Dispatch"
TOUCHSCAN = "org.tramiq.TouchScan"
PROPERTIES = "org.freedesktop.DBus.Properties"
ACCESS_DENIED = "org.freedesktop.DBus.Error.AccessDenied"
# The D-Bus errors that mean the object or its process is no longer there.
GONE_ERRORS = {
    "org.freedesktop.DBus.Error." + name
    for name in ("UnknownObject", "UnknownMethod", "ServiceUnknown", "NameHasNoOwner", "NoReply",
                 "Disconnected", "NoServer")
}

RUN_LIMIT_S = 60  # the whole run; a hang fails instead of blocking whoever runs us
CALL_TIMEOUT_S = 45  # one call to the agent; bounded by the run limit anyway
LEAVE_MARGIN_S = 5  # how long past its linger time the server may take to leave the bus

# Empty and Null cross as bytes; no automation type is a byte.
EMPTY = dbus.Byte(0)
NULL = dbus.Byte(1)


class AutomationError(dbus.DBusException):
    """An automation error as the D-Bus error of its number, with "<source>: <description>"."""

    def __init__(self, number, source, description):
        sign = "_" if number < 0 else ""
        super().__init__("%s: %s" % (source, description),
                         name="org.tramiq.Error.E%s%d" % (sign, abs(number)))


class AccessDenied(dbus.DBusException):
    _dbus_error_name = ACCESS_DENIED


class InvalidArgs(dbus.DBusException):
    _dbus_error_name = "org.freedesktop.DBus.Error.InvalidArgs"


def plain(value):
    """The Python value of an argument in the wire form; Empty is None, Null is NULL."""
    if isinstance(value, dbus.Byte):
        if int(value) == 0:
            return None
        if int(value) == 1:
            return NULL
        raise AutomationError(13, "Host", "Type mismatch")
    if isinstance(value, dbus.Boolean):
        return bool(value)
    if isinstance(value, (dbus.Int16, dbus.Int32, dbus.UInt16, dbus.UInt32, dbus.Int64, dbus.UInt64)):
        return int(value)
    if isinstance(value, dbus.Double):
        return float(value)
    if isinstance(value, dbus.Struct):
        return (str(value[0]), str(value[1]))
    if isinstance(value, dbus.Array):
        return [plain(v) for v in value]
    return str(value)


def reference(owner_name, path):
    return dbus.Struct((dbus.String(owner_name), dbus.ObjectPath(path)), signature="so")


class Checks:
    """The checks of the run; each one that did not hold is kept with what was seen."""

    def __init__(self):
        self.failed = []
        self.passed = 0

    def check(self, condition, what, seen=""):
        if condition:
            self.passed += 1
            print("ok   %s" % what)
        else:
            self.failed.append("%s (seen: %s)" % (what, seen) if seen != "" else what)
            print("FAIL %s%s" % (what, " (seen: %s)" % (seen,) if seen != "" else ""))
        return condition


class Host:
    """The bus side of our host: its connection, the agents' server it works with, its objects."""

    def __init__(self, bus):
        self.bus = bus
        self.unique_name = bus.get_unique_name()
        self.server_name = None  # the unique name of the agents' server, once it runs
        self.missing = []  # members the agent asked for that we do not have
        self.refused_classes = []
        self.created = []  # ProgIDs CreateObject was asked for, in order
        self.handed = []  # every object handed over, to see them all given back
        self.events = []  # MonitorEventPost reports
        self.agent = None  # the agent's proxy, for CommandComplete
        self.completions_sent = []  # ids of the CommandComplete calls sent to the agent
        self.completions = []  # CommandComplete calls answered: (id, error name or None)
        self.next_command = 100
        self.next_path = {}

    def may_call(self, sender):
        """Only the agents' server calls our objects; everyone else is refused."""
        if self.server_name is None:
            try:
                self.server_name = str(self.bus.get_name_owner(AGENTS_SERVICE))
            except dbus.DBusException:
                pass
        if sender != self.server_name:
            raise AccessDenied("%s may not call this host's objects" % sender)

    def new_path(self, kind):
        n = self.next_path.get(kind, 0) + 1
        self.next_path[kind] = n
        return "/org/tramiq/Host/%s/%d" % (kind, n)

    def hand_over(self, obj):
        """The reference to send for one of our objects, counted for the server."""
        obj.references += 1
        if obj not in self.handed:
            self.handed.append(obj)
        return reference(self.unique_name, obj.path)


class DispatchObject(dbus.service.Object):
    """An object answering org.tramiq.Dispatch. Subclasses list their members in `members`:
    lower-case name -> {kind: function(self, args) -> result}; `properties` holds values
    that a get reads and a put writes, by lower-case name."""

    source = "Object"

    def __init__(self, host, path, properties=None):
        super().__init__(host.bus, path)
        self.host = host
        self.path = path
        self.references = 0
        self.releases = 0
        self.properties = {k.lower(): v for k, v in (properties or {}).items()}
        self.calls = []  # (lower-case member, kind, plain arguments)

    members = {}

    def count(self, member, kind="method"):
        return sum(1 for m, k, _ in self.calls if m == member.lower() and k == kind)

    def arguments(self, member, kind="method"):
        return [a for m, k, a in self.calls if m == member.lower() and k == kind]

    @dbus.service.method(DISPATCH, in_signature="ssav", out_signature="vav", sender_keyword="sender")
    def Invoke(self, member, kind, args, sender=None):
        self.host.may_call(sender)
        if kind not in ("method", "get", "put"):
            raise InvalidArgs("kind must be method, get or put, not %r" % str(kind))
        args = list(args)
        name = str(member).lower()
        self.calls.append((name, str(kind), [plain(a) for a in args]))
        handler = self.members.get(name, {}).get(str(kind))
        if handler is not None:
            result = handler(self, args)
        elif name in self.properties and kind == "get" and not args:
            result = self.properties[name]
        elif name in self.properties and kind == "put" and len(args) == 1:
            self.properties[name] = args[0]
            result = None
        else:
            self.host.missing.append("%s.%s (%s)" % (self.source, member, kind))
            raise AutomationError(438, self.source, "Object doesn't support this property or method")
        return (EMPTY if result is None else result, dbus.Array(args, signature="v"))

    # Whether the export ends when the server has given back every reference to it: true for
    # objects made to be handed over, false for those we export under a name of our own.
    ends_when_released = False

    @dbus.service.method(DISPATCH, in_signature="", out_signature="", sender_keyword="sender")
    def Release(self, sender=None):
        self.host.may_call(sender)
        self.releases += 1
        self.references -= 1
        if self.references == 0 and self.ends_when_released:
            self.remove_from_connection()


class Context(DispatchObject):
    """The host's context: its settings, the command channel and the host's log."""

    source = "Context"

    def __init__(self, host):
        super().__init__(host, "/org/tramiq/Host/Context", {
            "Language": dbus.Int32(1033),
            "ProgramInformationFile": dbus.String(""),
            "CommonDataProcess": dbus.Int32(os.getpid()),
            "CommonDataHandle": dbus.Int32(1),
            "LastAbortStatus": dbus.Boolean(False),
        })

    def command_post(self, args):
        # The host takes the command and completes it later, from its main loop, as a machine would.
        host = self.host
        host.next_command += 1
        command_id = host.next_command
        GLib.timeout_add(20, self.complete, command_id)
        return dbus.Int32(command_id)

    def complete(self, command_id):
        def done(*_):
            self.host.completions.append((command_id, None))

        def failed(error):
            self.host.completions.append((command_id, error.get_dbus_name()))

        self.host.completions_sent.append(command_id)
        self.host.agent.Invoke("CommandComplete", "method",
                               dbus.Array([dbus.Int32(command_id)], signature="v"),
                               dbus_interface=DISPATCH, reply_handler=done, error_handler=failed,
                               timeout=CALL_TIMEOUT_S)
        return False

    def monitor_event_post(self, args):
        event = [plain(a) for a in args]
        self.host.events.append(event)
        print("     host log: %s" % (event,))

    MACHINE = {"dccavailable": dbus.Boolean(True), "rotarytableavailable": dbus.Boolean(False)}

    def machine_property(self, args):
        name = str(plain(args[0])) if args else ""
        if name.lower() not in self.MACHINE:
            # Noted like a missing member, so that a run shows what the agent wanted to know.
            self.host.missing.append("Context.MachineProperty(%r)" % name)
            return None
        return self.MACHINE[name.lower()]

    def agent_complete(self, args):
        if args:
            args[0] = dbus.Boolean(False)  # not cancelled

    members = {
        "commandpost": {"method": command_post},
        "monitoreventpost": {"method": monitor_event_post},
        "agentcomplete": {"method": agent_complete},
        "machineproperty": {"method": machine_property},
    }


class CoreData(DispatchObject):
    """The core-data object Stenrow.Stenrow with the values of an idle machine in millimetres."""

    source = "Stenrow.Stenrow"
    ends_when_released = True

    def __init__(self, host):
        # Only what a TouchScan reads; anything else is answered with 438 and shows in the run.
        registers = {name: dbus.Double(value) for name, value in (
            ("Altitude", 0.0), ("s1", 2.0), ("s2", 3.0), ("s3", 4.0))}
        registers["Inches"] = dbus.Boolean(False)
        super().__init__(host, host.new_path("Stenrow"), registers)

    def initialize(self, args):
        return dbus.Boolean(True)

    def s6a(self, args):
        index = plain(args[0]) if args else None
        return dbus.Int16({0: 4, 1: 4, 2: 2}.get(index, 0))

    members = {
        "initialize": {"method": initialize},
        "s6a": {"get": s6a},
    }


class FeatureObject(DispatchObject):
    """The feature object Harnix.Harnix: a new feature with its scan settings unset."""

    source = "Harnix.Harnix"
    ends_when_released = True

    # The scan settings a TouchScan writes and reads up to its first page, unset at first.
    FLAGS = ("ScanMode", "AnalogMode", "AppendScanData", "InchMode", "ProbeCompState", "SummationArray")
    TEXTS = ("tmpScanDataFile",)
    NUMBERS = ("Altitude", "DistTouch")

    def __init__(self, host):
        properties = {name: dbus.Boolean(False) for name in self.FLAGS}
        properties.update({name: dbus.String("") for name in self.TEXTS})
        properties.update({name: dbus.Double(0.0) for name in self.NUMBERS})
        super().__init__(host, host.new_path("Harnix"), properties)
        self.feature_type = dbus.Int16(0)
        self.vectors = {name: [0.0, 0.0, 0.0] for name in self.VECTORS}

    def initialize(self, args):
        return dbus.Boolean(True)

    def new_feature(self, args):
        self.feature_type = dbus.Int16(plain(args[0]) if args else 0)

    def get_feature_type(self, args):
        return self.feature_type

    VECTORS = ("firstposition", "secondposition")

    def set_vector(name):
        def member(self, args):
            if len(args) != 3:
                raise AutomationError(450, self.source, "Wrong number of arguments or invalid property assignment")
            self.vectors[name] = [float(plain(a)) for a in args]
        return member

    def get_vector(name):
        # x, y and z are written back into the caller's arguments.
        def member(self, args):
            if len(args) != 3:
                raise AutomationError(450, self.source, "Wrong number of arguments or invalid property assignment")
            args[:] = [dbus.Double(v) for v in self.vectors[name]]
        return member

    members = {
        "initialize": {"method": initialize},
        "newfeature": {"method": new_feature},
        "featuretype": {"get": get_feature_type},
    }
    for vector in VECTORS:
        members["set" + vector] = {"method": set_vector(vector)}
        members["get" + vector] = {"method": get_vector(vector)}
    del vector


class HostClasses(DispatchObject):
    """Our class registration on the bus: the agents' server creates our objects by ProgID here."""

    source = "HostClasses"
    CLASSES = {"stenrow.stenrow": CoreData, "harnix.harnix": FeatureObject}

    def __init__(self, host):
        super().__init__(host, CLASSES_PATH)
        self.objects = []

    def create_object(self, args):
        prog_id = plain(args[0]) if args else ""
        self.host.created.append(prog_id)
        cls = self.CLASSES.get(str(prog_id).lower())
        if cls is None:
            self.host.refused_classes.append(prog_id)
            raise AutomationError(429, prog_id, "ActiveX component can't create object")
        obj = cls(self.host)
        self.objects.append(obj)
        return self.host.hand_over(obj)

    members = {"createobject": {"method": create_object}}


def wait_for_reply(call, *args, on_reply=None, **kwargs):
    """Sends a call without blocking and runs the main loop until its reply or error, so that
    the calls the agent makes back into us meanwhile are served. Returns (reply tuple, error).
    on_reply, if given, is called the moment the reply arrives (to see what had happened by then)."""
    loop = GLib.MainLoop()
    outcome = {}

    def done(*reply):
        outcome["reply"] = reply
        if on_reply:
            on_reply()
        loop.quit()

    def failed(error):
        outcome["error"] = error
        loop.quit()

    call(*args, reply_handler=done, error_handler=failed, timeout=CALL_TIMEOUT_S, **kwargs)
    loop.run()
    return outcome.get("reply"), outcome.get("error")


def run_loop_until(condition, seconds):
    deadline = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while not condition() and time.monotonic() < deadline:
        context.iteration(False) or time.sleep(0.01)
    return condition()


def error_name(error):
    return error.get_dbus_name() if error is not None else None


def drive(bus, checks):
    host = Host(bus)
    check = checks.check

    bus_name = dbus.service.BusName(CLASSES_SERVICE, bus, do_not_queue=True)
    classes = HostClasses(host)
    context = Context(host)
    check(str(bus.get_name_owner(CLASSES_SERVICE)) == host.unique_name,
          "the host owns %s" % CLASSES_SERVICE)

    # Whether the server has left is told by the bus itself, not by asking its name (which would
    # start it again).
    server_left = []
    bus.add_signal_receiver(
        lambda name, old, new: server_left.append(new) if name == AGENTS_SERVICE and not new else None,
        signal_name="NameOwnerChanged", dbus_interface="org.freedesktop.DBus",
        bus_name="org.freedesktop.DBus", path="/org/freedesktop/DBus")

    factory = bus.get_object(AGENTS_SERVICE, AGENTS_PATH)
    reply, error = wait_for_reply(factory.Create, "Tramiq.TouchScan",
                                  dbus_interface="org.tramiq.AgentFactory")
    if not check(error is None and reply, "the server creates a Tramiq.TouchScan agent",
                 error and "%s: %s" % (error_name(error), error.get_dbus_message())):
        return
    agent_path = str(reply[0])
    check(agent_path.startswith(AGENTS_PATH + "/"), "the agent is at a path under %s" % AGENTS_PATH,
          agent_path)
    host.server_name = str(bus.get_name_owner(AGENTS_SERVICE))
    # Every later call goes to the server's unique name: a reference names one process.
    agent = bus.get_object(host.server_name, agent_path, introspect=False)
    host.agent = agent

    reply, error = wait_for_reply(agent.Get, TOUCHSCAN, "Name", dbus_interface=PROPERTIES)
    check(error is None and reply and reply[0] == "Tramiq",
          "Properties.Get(TouchScan, Name) is \"Tramiq\"", reply or error_name(error))
    reply, error = wait_for_reply(agent.Get, TOUCHSCAN, "ScanMode", dbus_interface=PROPERTIES)
    scan_mode = reply[0] if reply else None
    check(isinstance(scan_mode, dbus.Int16), "Properties.Get(TouchScan, ScanMode) is an Integer (n)",
          scan_mode if reply else error_name(error))
    reply, error = wait_for_reply(agent.Invoke, "Name", "get", dbus.Array([], signature="v"),
                                  dbus_interface=DISPATCH)
    check(error is None and reply and reply[0] == "Tramiq" and len(reply[1]) == 0,
          "Invoke(Name, get, []) is \"Tramiq\" with no arguments back", reply or error_name(error))
    reply, error = wait_for_reply(agent.Invoke, "ScanMode", "get", dbus.Array([], signature="v"),
                                  dbus_interface=DISPATCH)
    check(error is None and isinstance(reply[0], dbus.Int16) and reply[0] == scan_mode,
          "Invoke(ScanMode, get, []) is the same Integer as the property", reply or error_name(error))

    # Someone else on the bus may not touch our agent, by either interface.
    other = dbus.bus.BusConnection(os.environ["DBUS_SESSION_BUS_ADDRESS"])
    intruder = other.get_object(host.server_name, agent_path, introspect=False)
    for what, call, args in (
            ("Properties.Get(Name)", intruder.get_dbus_method("Get", PROPERTIES), (TOUCHSCAN, "Name")),
            ("Invoke(Name, get)", intruder.get_dbus_method("Invoke", DISPATCH),
             ("Name", "get", dbus.Array([], signature="v")))):
        try:
            seen = call(*args, timeout=CALL_TIMEOUT_S)
        except dbus.DBusException as e:
            seen = e.get_dbus_name()
        check(seen == ACCESS_DENIED, "a second connection's %s is refused with AccessDenied" % what, seen)
    other.close()
    # gdbus is a client of its own connection: it is refused the same way.
    gdbus = subprocess.run(
        ["gdbus", "call", "--session", "--dest", host.server_name, "--object-path", agent_path,
         "--method", PROPERTIES + ".Get", TOUCHSCAN, "Name"],
        capture_output=True, text=True, timeout=20)
    check(gdbus.returncode != 0 and ACCESS_DENIED in gdbus.stderr,
          "gdbus call of the agent's Name from its own connection is refused with AccessDenied",
          (gdbus.returncode, gdbus.stdout.strip(), gdbus.stderr.strip()))

    # Initialize calls back into the context, the core data and the feature object while we wait.
    context_reference = host.hand_over(context)
    reply, error = wait_for_reply(
        agent.Invoke, "Initialize", "method",
        dbus.Array([context_reference, dbus.String("")], signature="v"), dbus_interface=DISPATCH)
    check(error is None and reply and reply[0] == dbus.Boolean(True) and isinstance(reply[0], dbus.Boolean),
          "Initialize returns True", reply or "%s: %s" % (error_name(error), error.get_dbus_message()))
    check(context.count("Language", "get") >= 1, "Initialize read the context's Language",
          context.calls)
    check(sorted(p.lower() for p in host.created) == ["harnix.harnix", "stenrow.stenrow"],
          "the server asked our CreateObject for Harnix.Harnix and Stenrow.Stenrow, once each",
          host.created)
    cores = [o for o in classes.objects if isinstance(o, CoreData)]
    features = [o for o in classes.objects if isinstance(o, FeatureObject)]
    if cores:
        check(cores[0].arguments("Initialize") == [[os.getpid(), 1]],
              "the core data was initialized with the context's CommonDataProcess and CommonDataHandle",
              cores[0].arguments("Initialize"))
        check(cores[0].count("Inches", "get") >= 1, "the agent read Inches from the core data",
              cores[0].calls)
    if features:
        feature = features[0]
        check(feature.count("Initialize") >= 1 and feature.arguments("NewFeature") == [[-1]],
              "the feature object was initialized and given a new feature of type -1", feature.calls)
        check(feature.arguments("InchMode", "put") == [[False]] and
              feature.properties["inchmode"] == dbus.Boolean(False),
              "the feature object's InchMode was put to the core data's Inches (False)",
              feature.arguments("InchMode", "put"))

    # After Initialize the agent runs its wizard from its own event loop: the first page asks
    # whether the machine has DCC and writes the probe compensation to the feature object.
    # Everything the wizard waits for from then on is served inside that run, so the host's
    # command below is sent once the wizard is showing.
    wizard_started = features and run_loop_until(
        lambda: features[0].count("ProbeCompState", "put") >= 1, 10)
    check(wizard_started and context.arguments("MachineProperty") == [["DCCAvailable"]],
          "the wizard showed its first page: it asked MachineProperty(DCCAvailable) and wrote "
          "ProbeCompState", (context.arguments("MachineProperty"),
                             features and features[0].arguments("ProbeCompState", "put")))

    # A command through the agent: it posts it to the context and waits for its completion, which
    # the host sends later from its main loop.
    command = "QP"
    sent_by_reply = []
    reply, error = wait_for_reply(
        agent.Invoke, "InternalSendCommand", "method",
        dbus.Array([dbus.String(command), EMPTY], signature="v"), dbus_interface=DISPATCH,
        on_reply=lambda: sent_by_reply.extend(host.completions_sent))
    posts = context.arguments("CommandPost")
    check(error is None and len(posts) == 1 and posts[0][0] == command and posts[0][2] is True,
          "InternalSendCommand posted the command once through the context's CommandPost, "
          "asking for errors to be reported", (posts, error and error.get_dbus_message()))
    check(sent_by_reply == [host.next_command],
          "InternalSendCommand returned only after the host completed the id CommandPost gave",
          (sent_by_reply, host.next_command))
    check(run_loop_until(lambda: len(host.completions) == 1, 5) and
          host.completions == [(host.next_command, None)],
          "the agent accepted the host's CommandComplete", host.completions)

    check(not host.missing, "the agent asked the host for nothing it does not have", host.missing)
    check(not host.refused_classes, "the agent asked for no class the host does not serve",
          host.refused_classes)
    check(not host.events, "the agent reported no error to the host's log (MonitorEventPost)",
          host.events)
    for obj in host.handed:
        print("     %s was asked: %s" % (obj.path, ", ".join(
            sorted({"%s (%s)" % (m, k) for m, k, _ in obj.calls}))))

    reply, error = wait_for_reply(agent.Invoke, "Terminate", "method", dbus.Array([], signature="v"),
                                  dbus_interface=DISPATCH)
    check(error is None and reply and reply[0] == EMPTY, "Terminate returns Empty",
          reply or "%s: %s" % (error_name(error), error.get_dbus_message()))

    # Release: the agent ends. It is asked with the no-reply flag, as the contract has it.
    agent.Release(dbus_interface=DISPATCH, ignore_reply=True)
    released_at = time.monotonic()
    linger_s = int(os.environ.get("TRAMIQ_AGENTS_LINGER_MS", "5000")) / 1000.0
    gone = {}

    def agent_gone():
        # A fresh call each turn until the agent no longer answers.
        try:
            agent.Get(TOUCHSCAN, "Name", dbus_interface=PROPERTIES, timeout=5)
        except dbus.DBusException as e:
            gone["error"] = e.get_dbus_name()
            return True
        return False

    check(run_loop_until(agent_gone, 5) and gone.get("error") in GONE_ERRORS,
          "after Release the agent no longer answers (a call gives an error)", gone)
    left = run_loop_until(lambda: bool(server_left), linger_s + LEAVE_MARGIN_S)
    lingered = time.monotonic() - released_at
    # Qt's coarse timers may fire a little early; the server never leaves long before its time.
    check(left and lingered >= 0.9 * linger_s,
          "the server leaves the bus after its linger time of %.1f s (NameOwnerChanged)" % linger_s,
          "%s after %.2f s" % ("left" if left else "still there", lingered))
    check(not bool(bus.name_has_owner(AGENTS_SERVICE)), "NameHasOwner(%s) is false" % AGENTS_SERVICE)
    # Each reference handed to the server came back with one Release when its proxy ended.
    check(host.handed and all(o.references == 0 for o in host.handed),
          "the server sent one Release for each reference to the host's objects it was given",
          [(o.path, o.releases, o.releases + o.references) for o in host.handed])

    # A one-shot client: gdbus creates an agent on a connection of its own that closes as soon
    # as the reply is in; the agent ends with it and the server leaves the bus again.
    server_left.clear()
    gdbus = subprocess.run(
        ["gdbus", "call", "--session", "--dest", AGENTS_SERVICE, "--object-path", AGENTS_PATH,
         "--method", "org.tramiq.AgentFactory.Create", "Tramiq.TouchScan"],
        capture_output=True, text=True, timeout=20)
    check(gdbus.returncode == 0 and
          re.fullmatch(r"\(objectpath '%s/\d+',\)" % AGENTS_PATH, gdbus.stdout.strip()) is not None,
          "gdbus call creates a Tramiq.TouchScan agent (a new server answers with its path)",
          (gdbus.returncode, gdbus.stdout.strip(), gdbus.stderr.strip()))
    check(run_loop_until(lambda: bool(server_left), linger_s + LEAVE_MARGIN_S),
          "the agent of gdbus ended with its connection, and the server left the bus again")
    del bus_name


def main():
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        print("no session bus; run under dbus-run-session", file=sys.stderr)
        return 1
    # A hang anywhere (a call that never returns, a loop that never ends) fails the run.
    watchdog = threading.Timer(RUN_LIMIT_S, lambda: (
        print("FAIL the run did not finish within %d s" % RUN_LIMIT_S, flush=True), os._exit(1)))
    watchdog.daemon = True
    watchdog.start()

    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    checks = Checks()
    started = time.monotonic()
    try:
        drive(bus, checks)
    except Exception as e:  # an unexpected error of the run is a failure of it, said plainly
        checks.check(False, "the run ended without an unexpected error", "%s: %s" % (type(e).__name__, e))
    print("%d checks held, %d failed, %.1f s" % (checks.passed, len(checks.failed),
                                                time.monotonic() - started))
    for failure in checks.failed:
        print("failed: %s" % failure)
    sys.stdout.flush()
    return 1 if checks.failed else 0


if __name__ == "__main__":
    sys.exit(main())
