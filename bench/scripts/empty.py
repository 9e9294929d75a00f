# Start-up reference: does nothing.
