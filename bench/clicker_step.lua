-- wrk script for the clicker's step route: the request a paired phone sends
-- for Next. The device token comes from pairing (QUARN_DEVICE_TOKEN).
wrk.method = "POST"
wrk.body = '{"direction":1}'
wrk.headers["Content-Type"] = "application/json"
wrk.headers["Origin"] = "http://127.0.0.1:17890"
wrk.headers["X-Quarn-Device-Token"] = os.getenv("QUARN_DEVICE_TOKEN")
