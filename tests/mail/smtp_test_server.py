"""An SMTP server on 127.0.0.1 for the mail tests, built on aiosmtpd.

Prints "READY <port>" once it listens. Every message it accepts becomes one JSON file in the
spool folder (envelope, raw message and its parts as this module's own parser reads them);
every AUTH attempt becomes one line of auth.jsonl. It stops when its standard input closes,
or after --lifetime seconds at the latest.

--stall SECONDS keeps each connection waiting that long before the answer to its first EHLO,
as a slow or stuck server does; --refuse ADDRESS refuses that recipient with 550.
"""

import argparse
import asyncio
import base64
import email
import email.policy
import json
import logging
import os
import ssl
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def write_atomically(path, text):
    temporary = path + ".part"
    with open(temporary, "w", encoding="utf-8") as out:
        out.write(text)
    os.replace(temporary, path)


class Recorder:
    def __init__(self, spool, stall=0.0, refused=()):
        self.spool = spool
        self.count = 0
        self.stall = stall
        self.refused = {address.lower() for address in refused}

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        session.host_name = hostname
        if self.stall and not getattr(session, "stalled", False):
            session.stalled = True
            await asyncio.sleep(self.stall)
        return responses

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.refused:
            return "550 5.1.1 No such user here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        raw = envelope.original_content or envelope.content
        message = email.message_from_bytes(raw, policy=email.policy.default)
        parts = []
        for part in message.walk():
            if part.is_multipart():
                continue
            payload = part.get_payload(decode=True) or b""
            parts.append({
                "contentType": part.get_content_type(),
                "charset": part.get_content_charset(),
                "transferEncoding": part.get("Content-Transfer-Encoding", ""),
                "disposition": part.get_content_disposition(),
                "filename": part.get_filename(),
                "payload": base64.b64encode(payload).decode("ascii"),
            })
        self.count += 1
        record = {
            "mailFrom": envelope.mail_from,
            "rcptTos": envelope.rcpt_tos,
            "contentType": message.get_content_type(),
            "headers": [[name, str(value)] for name, value in message.items()],
            "raw": base64.b64encode(raw).decode("ascii"),
            "parts": parts,
        }
        write_atomically(os.path.join(self.spool, "message-%03d.json" % self.count),
                         json.dumps(record))
        return "250 Message accepted for delivery"


class Authenticator:
    def __init__(self, spool, user, password):
        self.log = os.path.join(spool, "auth.jsonl")
        self.user = user.encode("utf-8")
        self.password = password.encode("utf-8")

    def __call__(self, server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login == self.user and auth_data.password == self.password)
        with open(self.log, "a", encoding="utf-8") as out:
            out.write(json.dumps({"mechanism": mechanism, "success": ok}) + "\n")
        return AuthResult(success=ok, handled=False)


async def serve(args):
    loop = asyncio.get_running_loop()
    context = None
    if args.mode != "plain":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    recorder = Recorder(args.spool, args.stall, args.refuse)
    authenticator = Authenticator(args.spool, args.user, args.password)
    # In "plain" mode the server offers AUTH without TLS, so a client that fell back to
    # a plain log-in would show up in auth.jsonl.
    options = dict(hostname="kvartix-test", authenticator=authenticator, auth_required=True,
                   auth_require_tls=(args.mode == "starttls"))
    if args.mode == "starttls":
        options.update(tls_context=context, require_starttls=True)

    server = await loop.create_server(lambda: SMTP(recorder, **options), "127.0.0.1", 0,
                                      ssl=context if args.mode == "implicit" else None)
    port = server.sockets[0].getsockname()[1]
    print("READY %d" % port, flush=True)

    stdin_closed = loop.create_future()

    def on_stdin():
        if not sys.stdin.buffer.read1(4096) and not stdin_closed.done():
            stdin_closed.set_result(None)

    loop.add_reader(sys.stdin.fileno(), on_stdin)
    try:
        await asyncio.wait_for(stdin_closed, timeout=args.lifetime)
    except asyncio.TimeoutError:
        pass
    loop.remove_reader(sys.stdin.fileno())
    server.close()
    await server.wait_closed()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", choices=["starttls", "implicit", "plain"], required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--spool", required=True)
    parser.add_argument("--lifetime", type=float, default=120.0)
    parser.add_argument("--stall", type=float, default=0.0)
    parser.add_argument("--refuse", action="append", default=[])
    args = parser.parse_args()
    # The failures that the tests provoke would fill their output with tracebacks.
    warnings.simplefilter("ignore")
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    asyncio.run(serve(args))


if __name__ == "__main__":
    main()
