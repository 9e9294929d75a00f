def main():
    n = 0

    def inc():
        nonlocal n
        n = n + 1

    for i in range(1, 1000000 + 1):
        inc()
    print(n)


main()
