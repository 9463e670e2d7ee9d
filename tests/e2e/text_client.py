"""text_client.py -- a learner's text page as the player sees it: a WebSocket client.

  text_client.py listen URL OUT   connects, touches OUT.ready, then writes each text
                                  message as one JSON string a line to OUT until killed
  text_client.py refused URL      exits 0 when the connection is refused, 1 when it is taken
"""
import asyncio
import json
import sys

import websockets


async def listen(url, out):
    async with websockets.connect(url, open_timeout=10) as socket:
        open(out + '.ready', 'w').close()
        with open(out, 'a', encoding='utf-8') as f:
            async for message in socket:
                f.write(json.dumps(message, ensure_ascii=False) + '\n')
                f.flush()


async def refused(url):
    try:
        async with websockets.connect(url, open_timeout=5):
            return 1
    except OSError:
        return 0


if __name__ == '__main__':
    if sys.argv[1] == 'listen':
        asyncio.run(listen(sys.argv[2], sys.argv[3]))
    else:
        sys.exit(asyncio.run(refused(sys.argv[2])))
