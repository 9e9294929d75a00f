def main():
    t = "hello world"
    n = 0
    for i in range(1, 100000 + 1):
        start = 1 + i % 5
        u = t[start - 1:start - 1 + 5].upper()
        # AT() answers 0 when the text is absent and counts from 1; str.find answers -1 and counts from 0.
        n = n + (u.find("L") + 1) + len(t.replace("o", "00"))
    print(n)


main()
