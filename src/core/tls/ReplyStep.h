#pragma once

// ReplyStep says where reading the server's reply stands after some bytes.
struct ReplyStep {
    enum Kind {
        NeedMore,    // keep reading
        SendRetry,   // send the second hello the server asked for, then keep reading
        Certificate, // the certificates are complete, as far as the limits go
        Failed       // the probe ends with status
    };
    Kind kind = NeedMore;
    int status = 0; // a ProbeStatus code when Failed

    static ReplyStep Fail(int code) { return {Failed, code}; }
};
